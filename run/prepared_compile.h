#pragma once
// A compile made ready for the next Run. Once a run has ended, Tavrin
// expects the learner to change the text and run it again, or to run
// another listing like it; the compiler for that next build is started
// ahead, in a scratch folder of its own and in its sandbox, with the
// listing's file a named pipe it waits on. At the next Run the text goes
// down the pipe and the compile goes on from there: what the compiler
// prints, how it ends and what it builds are those of a compile started at
// the Run, only without the wait for the sandbox, the compiler driver and
// the compiler itself to start.
//
// Tavrin holds one at a time, made for the listing run last. A Run uses it
// only when it builds exactly what it was made for (the same compiler and
// arguments, which follow from the headers the listing includes, its kind
// of main, the checks and the cached precompiled header); otherwise the
// Run compiles the usual way and it goes. Made only where there is a
// precompiled header for the listing already (without one the next
// build's arguments would change once it is built) and where the system
// has named pipes. It ends, with its folder, when Tavrin quits. Free of
// widgets.
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <memory>

class QProcess;
class QSocketNotifier;

namespace run {

class BuildRecipe;
class ScratchFolder;
struct Compiler;

// Writes `source` as the listing's file at `path`, replacing whatever has
// that name (a pipe too). False when it could not.
bool writeListing(const QString &path, const QString &source);

class PreparedCompile;

// Makes the compile of a Run's build of `source` by `compiler` ready, in
// place of the one held (which stays when it builds the same way).
void prepareCompile(const Compiler &compiler, const QString &source);
// The compile held, when a Run's build of `source` by `compiler` is what
// it was made for; `recipe` receives that build's recipe, made for its
// folder. Null otherwise (and the one held goes).
std::unique_ptr<PreparedCompile> takePreparedCompile(const Compiler &compiler, const QString &source,
                                                     std::unique_ptr<BuildRecipe> &recipe);
// A compile is held, and its compiler waits for the text.
bool isCompilePrepared();
// Ends the compile held, if any.
void dropPreparedCompile();
// The folder of the compile held; empty when none is.
QString preparedCompileFolder();
// For tests that check that nothing of a run is left once it has ended:
// make no compile ready (and drop the one held), or do again.
void setCompilePreparingForTests(bool enabled);

class PreparedCompile : public QObject
{
    Q_OBJECT
public:
    // Starts the compiler for a Run's build of `source` by `compiler`;
    // null when there is nothing to make ready (see above), or no scratch
    // folder could be made. The compiler's identity and whether there is
    // a sandbox must be known already.
    static std::unique_ptr<PreparedCompile> start(const Compiler &compiler, const QString &source);
    // Ends the compiler, with everything it started, and removes the
    // folder unless it was taken.
    ~PreparedCompile() override;

    QString folder() const;
    QString sourceFile() const;
    // The compiler is still there to take (it has not ended).
    bool isAlive() const;
    // The compiler has the listing's pipe open and waits for the text.
    bool isWaiting() const;
    // `recipe`, made for folder(), builds exactly what this compile was
    // started for.
    bool matches(const Compiler &compiler, const BuildRecipe &recipe) const;

    // At the Run: the session takes the folder, and the compilation the
    // compiler (disconnected from this object) and then feeds it.
    std::unique_ptr<ScratchFolder> takeFolder();
    std::unique_ptr<QProcess> takeCompiler();
    // Sends `source` to the compiler as soon as it waits for it; before
    // that, the listing's file is replaced by the real file (the compiler
    // reads it again by name to quote its lines in messages).
    void feed(const QString &source);
    // All of the text has gone down the pipe.
    bool isFed() const { return m_fed; }

private:
    PreparedCompile() = default;
    void pollPipe();
    void deliver();
    void writeSome();
    void closePipe();

    std::unique_ptr<ScratchFolder> m_scratch;
    QString m_folder;
    QString m_sourceFile;
    std::unique_ptr<QProcess> m_compiler;
    QString m_program;
    QStringList m_arguments;
    // The listing's pipe, open for writing once the compiler has opened it
    // for reading (until then opening it fails: no reader).
    int m_pipe = -1;
    QTimer m_poll;
    int m_polls = 0;
    QByteArray m_text;
    qint64 m_written = 0;
    bool m_feeding = false;
    bool m_fed = false;
    std::unique_ptr<QSocketNotifier> m_writable;
};

} // namespace run
