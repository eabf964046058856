#pragma once
// The private folder one run works in: the compiler's output, the program
// and whatever it writes go there, and all of it is removed when the run
// is over. Free of widgets.
//
// Removal never leaves the folder: it works relative to a handle opened
// when the folder was made, never follows or changes the permissions of a
// symbolic link, and removes the folder's own entry only if it is still
// the very folder that was made. It runs off the GUI thread.
#include <QString>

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
    // Removes the folder and everything in it, off the GUI thread.
    ~ScratchFolder();

    QString path() const;
    QString filePath(const QString &name) const;

private:
    ScratchFolder();
    class Private;
    std::unique_ptr<Private> d;
};

// Waits until every removal started so far is done (at exit, and in tests).
void waitForScratchRemovals();

// Removes scratch folders that a Tavrin which is gone (killed, crashed)
// left behind: only the current user's, of Tavrin's own naming, whose
// owning Tavrin process no longer runs. Off the GUI thread.
void removeStaleScratchFolders();

} // namespace run
