// Laying out creacheck's reports as text: messages and names from the data files in the output
// charset, padding and cutting by characters, counts with their nouns, and tables whose columns
// are as wide as their widest cell.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "checker/checks/message.h"
#include "checker/report/charset.h"

namespace checker {

// How each data file is written (by DataFile): code page 866, unless the check found another.
using FileEncodings = std::array<ForeignEncoding, 2>;

// Bytes from a data file written in encoding, as they are written out in charset.
std::string ShownFrom(std::string_view bytes, ForeignEncoding encoding, Charset charset);

// The message with its bytes from the data files written out in charset, each decoded from
// the encoding its file is written in.
std::string MessageText(const Message& message, Charset charset,
                        const FileEncodings& encodings = {});

// A name or text from a data file written out in charset, cut after longest characters, the
// last three of them "..." when it is cut.
inline constexpr std::size_t kLongestName = 40;
std::string ShownName(std::string_view cp866, Charset charset, std::size_t longest = kLongestName);

// text, written out in charset, with blanks after it (PadRight) or before it (PadLeft) to width
// columns; unchanged when it is as wide already.
std::string PadRight(std::string text, std::size_t width, Charset charset);
std::string PadLeft(std::string text, std::size_t width, Charset charset);

// bytes from the command line (a folder's name, an option), with every control byte written as
// \xNN, so that none of them acts on the terminal.
std::string Printable(std::string_view bytes);

// "1 warning", "3 warnings".
std::string Counted(uint64_t count, std::string_view one, std::string_view more);

// "1st", "2nd", "11th", "37th".
std::string Ordinal(uint64_t n);

// Rows of cells in columns as wide as their widest cell. A row is written as its cells, each
// padded to its column's width, with gap between two of them; empty cells at the end of a row
// are left out, and the last cell is not padded when it is aligned to the left, so that no line
// ends in blanks.
class Table {
 public:
  enum class Align : uint8_t { kLeft, kRight };

  // One alignment for each column; cells are already written out in charset.
  Table(Charset charset, std::vector<Align> columns)
      : charset_(charset), align_(std::move(columns)) {}

  // Adds a row of at most one cell for each column.
  void Add(std::vector<std::string> cells);

  // The columns that column takes: the width of its widest cell.
  std::size_t ColumnWidth(std::size_t column) const;

  // Every row on a line of its own, after indent.
  std::string Text(std::string_view indent = "", std::string_view gap = "  ") const;

 private:
  Charset charset_;
  std::vector<Align> align_;
  std::vector<std::vector<std::string>> rows_;
};

}  // namespace checker
