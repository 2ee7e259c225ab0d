#pragma once

#include <ostream>
#include <streambuf>
#include <string>

namespace tipview {

// A stream for tiplib's messages that shows every line as SafeText does, so that no byte of
// a source, a library, a file name or an argument reaches the terminal as a control. Line
// ends are the writer's own and pass as they are.
class SafeMessages : private std::streambuf {
 public:
  SafeMessages(std::ostream& to, bool utf8) : stream_(this), to_(to), utf8_(utf8) {}
  ~SafeMessages() override { Flush(); }
  SafeMessages(const SafeMessages&) = delete;
  SafeMessages& operator=(const SafeMessages&) = delete;

  std::ostream& stream() { return stream_; }

 private:
  int_type overflow(int_type ch) override;
  std::streamsize xsputn(const char* text, std::streamsize count) override;
  int sync() override;
  void Put(char ch);
  int Flush();

  std::ostream stream_;
  std::ostream& to_;
  bool utf8_;
  std::string line_;  // the line being written, shown once it ends
};

}  // namespace tipview
