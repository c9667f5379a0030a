#pragma once

#include "base/files/TFileIdentity.h"

#include <string>

namespace sg {

// A copy of an attachment for a program that takes it by name later (the desktop's mail client):
// "<random>/<the file's name>" in folder ("attachments/" of the per-user runtime folder, made
// when missing; it must be ours, and is made nobody else's to enter), so that what the client attaches is
// what was handed over, whatever happens in the folder the file came from. With a pinned identity
// the file is read without following a link and must be that file (device and inode). Copies
// older than a day are removed on the way. Names are file-system names; raises MailError (a Czech
// message) when the copy cannot be made.
std::string PrivateAttachmentCopy(const std::string& file, const std::string& folder, const TFileIdentity& pinned = {});

}  // namespace sg
