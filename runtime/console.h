// The console: standard output as one text stream, standard input one character at a time.
//
// Output: every line ends with CR LF. When standard output is a terminal the stream is flushed
// at the end of every output statement, so a prompt is on screen before the next key is read;
// otherwise it is buffered and written out when the buffer fills and at exit. A failed write
// ends the run with an I/O failure.
//
// Input: standard input ends at its last byte or at its first Ctrl-Z, whichever comes first;
// from then on every read returns Ctrl-Z (26) at once. A failed read ends the run with an I/O
// failure.
#pragma once

#include <cstdint>
#include <string_view>

namespace console {

// Binds the console to the given descriptors; terminal says whether output statements are
// flushed. Discards anything buffered. The program frame calls this once at start.
void Attach(int input_fd, int output_fd, bool terminal);

// Binds the console to standard input and output, flushing output statements when standard
// output is a terminal: what the program frame does at start.
void AttachStandardStreams();

// Whether the descriptor is a terminal.
bool IsTerminal(int fd);

// Whether standard error is a terminal, and writing bytes to it at once, ignoring every error:
// for messages and progress lines beside the program's output.
bool ErrorIsTerminal();
void WriteError(std::string_view bytes);

// Appends bytes or an integer (decimal, '-' when negative) to the current output statement.
void Write(std::string_view bytes);
void Write(int32_t value);

// Ends the current output statement: flushes it when output is a terminal.
void EndStatement();

// Ends the current line with CR LF, and with it the output statement.
void EndLine();

// Writes out everything buffered. A failed write ends the run with an I/O failure.
void Flush();

// Writes out everything buffered and then bytes, ignoring every error: what a failure report
// needs, as far as standard output still works.
void WriteLastWords(std::string_view bytes);

// Reads one character (0..255); Ctrl-Z (26) once the input has ended.
uint8_t ReadChar();

// True once the input has ended (its last byte or its first Ctrl-Z has been reached).
bool InputEnded();

}  // namespace console
