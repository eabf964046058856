#pragma once
// The compiler's and the linker's messages as the learner is shown them:
// about the listing by its name, with nothing of Tavrin's own part of the
// build. The explainer (explainer.h) then reads them as shown.
#include <QString>
#include <QStringList>

namespace run {

// One line of the compiler's messages as the learner is shown it: the
// source file called `name`, no folder of the build named (files of the
// layer by their bare names, `supportFolders` and `workFolder` left out),
// the renamed entry point of a `void main()` listing called main again,
// the linker's scratch object files by the listing's name. `listingLine`
// receives the line of the listing the message names, or 0. A null
// string: the line is about Tavrin's own part of the build (its prelude,
// the command line) and is left out.
QString presentCompilerMessage(const QString &message, const QString &sourceFile, const QString &name,
                               const QStringList &supportFolders, const QString &workFolder, int *listingLine);

} // namespace run
