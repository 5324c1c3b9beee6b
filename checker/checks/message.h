// The text of a diagnostic or a note: creacheck's own words, and names and texts quoted from a
// data file kept as the file's bytes.
//
// The checks build a message as they would build a string ("creature " + Quoted(name) + " ...");
// the quoted bytes stay apart from the words, so that a writer shows them in the charset it
// writes (report/layout.h), whatever the terminal or the document.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace checker {

// The two data files.
enum class DataFile : uint8_t { kStats = 0, kQuestions = 1 };

// The encoding a data file is written in, when it is not code page 866.
enum class ForeignEncoding : uint8_t { kNone, kUtf8, kCp1251 };

class Message {
 public:
  // A run of the message: creacheck's words (ASCII), or bytes from a data file.
  struct Piece {
    bool from_data = false;
    DataFile file = DataFile::kStats;  // the file the bytes come from
    std::string bytes;
    bool operator==(const Piece&) const = default;
  };

  Message() = default;
  // creacheck's own words. Implicit, so that words and quotes join as strings do.
  // cppcheck-suppress noExplicitConstructor
  Message(std::string words) {  // NOLINT
    Append(Piece{false, DataFile::kStats, std::move(words)});
  }
  // cppcheck-suppress noExplicitConstructor
  Message(const char* words) : Message(std::string(words)) {}  // NOLINT

  // Bytes from a data file, as they are stored.
  static Message Data(DataFile file, std::string_view bytes) {
    Message message;
    message.Append(Piece{true, file, std::string(bytes)});
    return message;
  }

  const std::vector<Piece>& pieces() const { return pieces_; }
  bool empty() const { return pieces_.empty(); }

  // The message with every piece as its bytes, data bytes unconverted: for tests and for
  // comparing messages.
  std::string Bytes() const {
    std::string bytes;
    for (const Piece& piece : pieces_) bytes += piece.bytes;
    return bytes;
  }

  Message& operator+=(const Message& more) {
    for (const Piece& piece : more.pieces_) Append(piece);
    return *this;
  }
  friend Message operator+(Message a, const Message& b) { return a += b; }

  bool operator==(const Message&) const = default;

 private:
  // Adds piece, joining it to the last one when both are of one kind.
  void Append(Piece piece) {
    if (piece.bytes.empty()) return;
    if (!pieces_.empty() && pieces_.back().from_data == piece.from_data &&
        pieces_.back().file == piece.file) {
      pieces_.back().bytes += piece.bytes;
    } else {
      pieces_.push_back(std::move(piece));
    }
  }

  std::vector<Piece> pieces_;
};

// Bytes from a data file, between apostrophes ('Cat') or double quotes ("Who?"). Bytes beyond
// kLongestQuote are left out, with "..." in their place, so that a runaway word does not fill
// the screen.
inline constexpr std::size_t kLongestQuote = 60;
Message Quoted(DataFile file, std::string_view bytes);
Message DoubleQuoted(DataFile file, std::string_view bytes);

}  // namespace checker
