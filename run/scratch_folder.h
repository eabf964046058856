#pragma once
// The private folder one run works in: the compiler's output, the program
// and whatever it writes go there, and all of it is removed when the run
// is over. Free of widgets.
//
// Its name says whose it is: tavrin-run-<pid>-<start time>-XXXXXX, the
// process id and (on Linux) the start time of the Tavrin that made it, so
// that a later Tavrin can tell a folder left by one that is gone from one
// still in use, even when the process id has been reused.
//
// Removal never leaves the folder: it works relative to a handle opened
// when the folder was made, never follows or changes the permissions of a
// symbolic link, and removes the folder's own entry only if it is still
// the very folder that was made. It runs off the GUI thread.
#include <QString>
#include <QStringList>

#include <memory>

namespace run {

class ScratchFolder
{
public:
    // Makes a new owner-only folder for one run, in the temporary folder,
    // or, where that does not allow running programs, in a folder of
    // Tavrin's own below the user's runtime or cache folder. Null, with
    // `problem` saying why in plain words, when no folder allowing
    // programs could be made.
    static std::unique_ptr<ScratchFolder> create(QString *problem = nullptr);
    // The same, trying the given base folders in turn; the first one must
    // exist already (it is the shared temporary folder), the later ones are
    // Tavrin's own and are made owner-only if missing.
    static std::unique_ptr<ScratchFolder> createIn(const QStringList &bases, QString *problem = nullptr);
    // Removes the folder and everything in it, off the GUI thread.
    ~ScratchFolder();

    QString path() const;
    QString filePath(const QString &name) const;

private:
    ScratchFolder();
    class Private;
    std::unique_ptr<Private> d;
};

// The folders scratch folders are made in, in the order they are tried:
// the temporary folder, then Tavrin's own below the runtime and the cache
// folder.
QStringList scratchBases();

// Waits until every removal started so far is done (at exit, and in tests).
void waitForScratchRemovals();

// Removes scratch folders that a Tavrin which is gone (killed, crashed)
// left behind: only the current user's, of Tavrin's own naming, whose
// owning Tavrin process no longer runs. Off the GUI thread. Without
// arguments it looks in scratchBases().
void removeStaleScratchFolders();

// This Tavrin as a scratch folder's name tells it ("<pid>-<start time>"),
// and whether the Tavrin a tag (or the start of one) names is gone.
QString ownerTag();
bool ownerTagGone(const QString &tag);
void removeStaleScratchFolders(const QStringList &bases);

} // namespace run
