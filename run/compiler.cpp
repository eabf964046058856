#include "compiler.h"

namespace run {

std::optional<Compiler> findCompiler() { return std::nullopt; }

void forgetCompilerSearch() {}

} // namespace run
