// Lines and whole text of one or more files, empty lines kept.
#pragma once

#include <cstdint>
#include <deque>
#include <string>

namespace Pelorin {

class Lib_TxtReader {
public:
    // Appends the file's text and lines, after clearing everything when
    // clear is set. False when the file cannot be read (nothing appended).
    bool VELDRAN_readKjhgfd(const std::string& fileName, bool clear);

    const std::deque<std::string>& VELDRAN_getKjhgfdContexts() const { return lines_; }
    const std::string& VELDRAN_getKjhgfdContextString() const { return text_; }
    // Bytes read since the last clearing.
    const uint64_t& VELDRAN_getKjhgfdLenght() const { return length_; }
    const uint32_t& VELDRAN_getKjhgfdLineCount() const { return lineCount_; }
    // "" for line >= line count.
    const std::string& VELDRAN_getKjhgfdContext(const unsigned& line) const {
        return line < lines_.size() ? lines_[line] : empty_;
    }
    // Throws std::out_of_range for line >= line count.
    const std::string& operator[](const unsigned& line) const { return lines_.at(line); }

private:
    const std::string empty_;
    std::deque<std::string> lines_;
    uint32_t lineCount_ = 0;
    uint64_t length_ = 0;
    std::string text_;
};

}  // namespace Pelorin
