#pragma once
// One compile of a listing, as Run and Step Through both do it: the
// compiler started with the recipe's arguments in the run's scratch
// folder, a second try without a precompiled header the compiler could
// not read, and the compiler's messages as the learner is shown them
// (naming the listing and the box's line), each followed by its
// plain-words explanation where a rule knows the mistake. Free of widgets.
#include "prepared_compile.h"
#include "transcript.h"

#include <QObject>
#include <QString>

#include <memory>

class QProcess;

namespace run {

class BackgroundPrecompile;
class BuildRecipe;
class Explainer;

// Sets `process` up as the compile of `sourceFile` into `executable` by
// `recipe`, working in `workFolder`: sandboxed, within the compile's
// limits, its messages on one channel. Ready to start().
void setUpCompile(QProcess &process, const BuildRecipe &recipe, const QString &sourceFile, const QString &executable,
                  const QString &workFolder);

class Compilation : public QObject
{
    Q_OBJECT
public:
    // `recipe` must outlive the compilation. `name` names the listing in
    // every message; `source` is its text, for the explanations. With
    // `prepared` (made for this recipe, in `workFolder`), start() takes
    // its compiler and feeds it the text instead of starting one.
    Compilation(BuildRecipe &recipe, const QString &source, const QString &sourceFile, const QString &executable,
                const QString &name, const QString &workFolder, std::unique_ptr<PreparedCompile> prepared = {});
    // Ends the compiler, with everything it started, without reporting.
    ~Compilation() override;

    void start();
    // Ends the compiler now; nothing more is reported.
    void abort();

signals:
    // A Message or an Explanation line.
    void line(run::LineKind kind, const QString &text, int listingLine);
    // The compile is over and all its messages have been reported; `ok`
    // when the program was built.
    void finished(bool ok);

private:
    void watchCompiler();
    void compilerFinished(int code, bool normalExit);
    void failedToStart();

    BuildRecipe &m_recipe;
    std::unique_ptr<Explainer> m_explainer;
    QString m_source, m_sourceFile, m_executable, m_name, m_workFolder;
    std::unique_ptr<PreparedCompile> m_prepared;
    std::unique_ptr<QProcess> m_compiler;
    bool m_withPrecompiled = false;
    bool m_retried = false;
};

// The build of a session (a run, a step session): its compile, and once
// that has built the program, a precompiled header for the next builds in
// the background at low priority (one at a time; it goes on after the
// compile and ends with the build).
class ListingBuild : public QObject
{
    Q_OBJECT
public:
    ListingBuild();
    ~ListingBuild() override;

    // Compiles as Compilation does, ending a compile still under way.
    // `recipe` must outlive the compile.
    void start(BuildRecipe &recipe, const QString &source, const QString &sourceFile, const QString &executable,
               const QString &name, const QString &workFolder, std::unique_ptr<PreparedCompile> prepared = {});
    // Ends the compile now; nothing more is reported. A precompile goes on.
    void abort();
    // Ends the compile and the precompile now (not from within one of
    // this build's signals).
    void end();
    bool isPrecompiling() const;

signals:
    void line(run::LineKind kind, const QString &text, int listingLine);
    void finished(bool ok);

private:
    std::unique_ptr<Compilation> m_compilation;
    std::unique_ptr<BackgroundPrecompile> m_precompile;
};

} // namespace run
