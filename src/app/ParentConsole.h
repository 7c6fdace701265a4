#pragma once

namespace veldra {

// The window program has no console of its own on Windows: a command typed in
// a console writes there once this is called (unless its output is already
// redirected to a file or a pipe). Does nothing elsewhere, nor when called
// again.
void attachParentConsole();

} // namespace veldra
