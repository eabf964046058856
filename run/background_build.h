#pragma once
// The two things a build does beside the compile itself, shared by Run and
// Step Through: asking a compiler for its version (which precompiled
// headers are keyed by) without holding up the windows, and building a
// recipe's precompiled header in the background for the next runs. Each is
// an object that ends its process, with everything it started, when it
// goes. Free of widgets.
#include "build_recipe.h"
#include "compiler.h"

#include <QObject>
#include <QProcessEnvironment>
#include <QTimer>

#include <functional>
#include <memory>

class QProcess;

namespace run {

class ScratchFolder;

// Asks `compiler` for its version once and remembers the answer
// (rememberCompilerIdentity); an answer that does not come within a few
// seconds counts as none.
class VersionProbe : public QObject
{
    Q_OBJECT
public:
    VersionProbe(const Compiler &compiler, const QString &workFolder, std::function<void()> done);
    ~VersionProbe() override;

private:
    void finish(bool ok);

    Compiler m_compiler;
    std::unique_ptr<QProcess> m_process;
    QTimer m_timeout;
    std::function<void()> m_done;
};

// Precompiles `recipe`'s prelude into the cache at low priority, unless
// the cache holds it as Tavrin built it or another build of it is under way
// in this process; a header built by an earlier run of Tavrin has its
// content checked instead, and is built again if it does not match. The
// new header is recorded (cache_trust.h) before any build uses it. Its
// temporary files go to a scratch folder of its own; an ended build leaves
// nothing in the cache.
class BackgroundPrecompile : public QObject
{
    Q_OBJECT
public:
    explicit BackgroundPrecompile(const BuildRecipe &recipe);
    ~BackgroundPrecompile() override;

    bool isRunning() const;

private:
    void build();
    void end(bool adopt);
    void finish();

    std::unique_ptr<BuildRecipe> m_recipe;
    std::unique_ptr<ScratchFolder> m_scratch;
    std::unique_ptr<QProcess> m_process;
    QString m_output;
    bool m_busy = false; // checking, building or recording the header
};

// The environment of a process working in `folder`, built from a short
// list rather than Tavrin's own: its home and temporary files are there
// too.
QProcessEnvironment environmentFor(const QString &folder);

} // namespace run
