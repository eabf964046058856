#pragma once
// The compatibility layer in run/compat, built into the program: its old
// headers go on the include path of a pre-standard listing, and its
// `void main` header renames the entry point behind a real `int main`.
#include <QString>

namespace run {

// Writes the compatibility layer's files into `folder` (made if missing).
// Files already there with the same content are left untouched: a
// precompiled header remembers the time stamps of what it read.
bool writeCompatLayer(const QString &folder);

// The name of the folder the layer goes to inside the cache folder: named
// after the layer's content, so a newer Tavrin never reads an older layer.
QString compatLayerFolderName();

} // namespace run
