#pragma once
// The standard streams of a console program: whether one of them is a terminal (and not a
// pipe or a file), so that output can be laid out for a person or for a reader of lines.
namespace plat {

enum class StdStream { Input = 0, Output = 1, Error = 2 };

// True when the stream is open on a terminal device; false for a pipe, a file, /dev/null or
// a closed stream.
bool IsTerminal(StdStream stream);

}  // namespace plat
