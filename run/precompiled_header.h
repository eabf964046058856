#pragma once
// The precompiled header of a prelude, in the cache folder: one entry per
// compiler identity, flags and set of headers, the newest few kept. A
// missing, stale or broken one only costs time: the compiler then reads
// the prelude as plain text. Only a header that is still what Tavrin built
// (cache_trust.h) is used; the recipe of a build goes without any other.
#include "cache_trust.h"
#include "compiler.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace run {

class PrecompiledHeader
{
public:
    PrecompiledHeader() = default;
    // The entry of `prelude` in `cacheFolder`, keyed by the compiler's
    // `identity` and the `arguments` it is compiled with; writes the
    // prelude there. Null when there is no cache folder or identity, or
    // the entry cannot be written.
    static PrecompiledHeader forPrelude(const Compiler &compiler, const QString &cacheFolder,
                                        const QByteArray &identity, const QStringList &arguments,
                                        const QByteArray &prelude);

    bool isNull() const { return m_entry.isEmpty(); }
    // The prelude written in the entry.
    QString preludePath() const { return m_preludePath; }

    bool canPrecompile() const; // this compiler, and the prelude not given up
    bool isPresent() const;     // the cache holds it, as Tavrin built it
    QString path() const;       // where it is or goes
    QString cacheFolder() const { return m_cacheFolder; }
    // Whether the file at path() is what Tavrin built (one stat).
    CacheTrust trust() const;
    // Takes a freshly built file into the cache (atomically) and prunes old
    // entries; false when it could not.
    bool adopt(const QString &builtFile) const;
    // Removes a header the compiler could not read, or one Tavrin does not
    // trust (whatever is in its place, a folder too).
    void discard() const;
    // Takes the compiler's warnings that it passed over the header out of
    // `messages` and, if there were any, removes the header (see
    // BuildRecipe::dropIgnoredPrecompiledHeader()).
    bool dropIgnored(QString &messages) const;
    // The compiler's own messages say a precompiled header was unusable.
    static bool mentionedIn(const QString &messages);

private:
    // The compiler passed over the header: removes it, and gives up on the
    // prelude if the header was built here.
    void passedOver() const;

    Compiler::Family m_family = Compiler::Family::Gnu;
    QString m_cacheFolder;
    QString m_entry;       // folder of this prelude's precompiled header
    QString m_preludePath; // the prelude in it
};

} // namespace run
