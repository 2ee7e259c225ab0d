#pragma once

#include <string>

namespace tipview {

// The encoding that a UTF-16 or UTF-32 byte order mark at the start of the regular file
// `fd` names ("UTF-16", "UTF-32", which iconv reads with their mark), or empty: UTF-8, or
// no mark to tell by. Reads without moving the file's position.
std::string EncodingOfByteOrderMark(int fd);

// The text of `fd` turned from `encoding` into UTF-8, through iconv(3), in an unnamed
// scratch file (TMPDIR, else /tmp) returned at its start, so that memory stays one piece
// whatever the source. -1, with `failure` in words, where the encoding is unknown, the
// text is not in it, or the copy cannot be made. A signal that stops tiplib ends it.
int DecodedCopy(int fd, const std::string& encoding, std::string& failure);

}  // namespace tipview
