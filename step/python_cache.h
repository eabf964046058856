#pragma once
// gdb's compiled Python in the cache folder: the standard library's value
// printers are large, and compiling them at every start of a step session
// takes a good part of it. Tavrin's own background gdb (no learner's text
// in it) compiles them into the cache; step sessions then read the
// compiled files, and only while every file there is what Tavrin wrote
// (run/cache_trust.h). gdb itself never writes there.
#include <QObject>
#include <QString>

#include <memory>

class QProcess;

namespace step {

class PythonCache : public QObject
{
    Q_OBJECT
public:
    // Looks at the compiled Python in `cacheFolder` (one stat a file). When
    // it is missing or anything in it is not what Tavrin wrote, it is
    // removed and compiled again in the background; when it was written by
    // an earlier run of Tavrin, its content is checked in the background.
    // An empty `cacheFolder`: nothing is compiled.
    explicit PythonCache(const QString &cacheFolder);
    // Ends the background gdb, if any.
    ~PythonCache() override;

    // The folder gdb's Python may read compiled modules from (its
    // sys.pycache_prefix), as it was when this object was made: empty
    // unless everything in it was what Tavrin wrote.
    QString prefix() const { return m_prefix; }
    // Compiling or checking in the background.
    bool isBusy() const { return m_busy; }

    // The folder below the cache folder that holds the compiled Python.
    static QString folderIn(const QString &cacheFolder);

private:
    void compile();
    void check(const QStringList &files);
    void retire();
    // Removes the folder and forgets its files (a link in its place is
    // removed, never followed).
    void removeFolder();
    void finish();

    QString m_cacheFolder;
    QString m_folder;
    QString m_prefix;
    std::unique_ptr<QProcess> m_process;
    bool m_busy = false;
};

} // namespace step
