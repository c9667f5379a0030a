#pragma once

#include <string>
#include <vector>

namespace sg {

// The accounting folders that the setup program offers as print folders: their spool folder
// "KTISKU/", the spool files waiting there, and the code page in the folder's "CONFIG.FP". Names
// are Windows-1250 as the settings hold them; fixed names are found without regard to case.

// The folder's spool folder: folder, "/", "KTISKU/" (in the letter case the folder has it).
std::string SpoolFolderOf(const std::string& folder);

// The files (not folders) in the spool folder that match the masks (";"-separated, "*.*" when
// empty), ordered as a listing shows them. Nothing when the folder cannot be read.
std::vector<std::string> ListSpoolFiles(const std::string& spoolFolder, const std::string& masks);

// The question about spool files found: "V adresáři [%s]\r\nnalezeno %d souborů, které budou
// vytištěny a poté vymazány.%s\r\nV pořádku?" with the first nine names listed, each after CR LF
// and ten blanks, and "..." when there are more. A "<" in a name is shown as "‹", so that a name
// cannot switch on the message's drawing tags.
std::string SpoolFilesQuestion(const std::string& spoolFolder, const std::vector<std::string>& names);

// What an accounting folder holds, in the words the print-folder editor says it with: its
// program's "CONFIG.FP", whose "CODEPAGE" entry the printing follows, and "KTISKU/", where the
// program leaves the files to print (Windows-1250).
std::string AccountingFolderExpectation();
// The editor's refusal of a folder whose "CONFIG.FP" cannot be read, with the reason (Czech, as
// ErrnoText gives it) and what it expects.
std::string UnreadableConfigMessage(const std::string& folder, const std::string& reason);
// The editor's question for a folder without "KTISKU/": whether to make it.
std::string MissingSpoolFolderQuestion(const std::string& folder);

// The value of "CODEPAGE" in the folder's "CONFIG.FP" (blanks removed from every line, each line
// split at its first "="), read as a whole number; 0 when the entry is missing or not a number.
// An IoError when the file does not exist or cannot be read.
int ReadAccountingCodePage(const std::string& folder);

}  // namespace sg
