#!/usr/bin/env python3
"""Checks that every test name of a build is short enough for a failing ctest line to be read.

ctest pads each line of its report to the longest test name, so one long name widens every line.
Run with the build folder; lists each name over the limit and fails when there is one.
"""

import argparse
import re
import subprocess
import sys


def main() -> int:
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--build", required=True, help="the build folder")
    parser.add_argument("--limit", type=int, default=80, help="longest name allowed")
    args = parser.parse_args()
    listing = subprocess.run(["ctest", "-N"], cwd=args.build, capture_output=True, text=True, check=True).stdout
    names = [m.group(1) for m in re.finditer(r"^\s*Test\s+#\d+: (.*)$", listing, re.MULTILINE)]
    if not names:
        print("no tests listed", file=sys.stderr)
        return 1
    long_names = [name for name in names if len(name) > args.limit]
    for name in long_names:
        print(f"{len(name)} characters (at most {args.limit}): {name}", file=sys.stderr)
    return 1 if long_names else 0


if __name__ == "__main__":
    sys.exit(main())
