#include "step_history.h"

#include <QHash>

#include <algorithm>

namespace step {

namespace {

bool same(const Variable &a, const Variable &b);

bool sameList(const QList<Variable> &a, const QList<Variable> &b)
{
    // (One list kept for two pauses is the same at once.)
    return a.size() == b.size() && (a.constData() == b.constData() || std::equal(a.cbegin(), a.cend(), b.cbegin(), same));
}

// Whether two variables read the same in every respect, marks included.
bool same(const Variable &a, const Variable &b)
{
    return a.declared == b.declared && a.changed == b.changed && a.name == b.name && a.value == b.value
           && a.type == b.type && sameList(a.children, b.children);
}

// What the variables of `now` hold that `before` (the same list a pause
// earlier, if any) does not share: the entries and the text of values.
qsizetype ownBytes(const QList<Variable> &now, const QList<Variable> *before)
{
    if (before && now.constData() == before->constData())
        return 0;
    qsizetype bytes = now.size() * qsizetype(sizeof(Variable));
    for (qsizetype i = 0; i < now.size(); ++i) {
        const Variable &v = now.at(i);
        const Variable *old = before && i < before->size() ? &before->at(i) : nullptr;
        if (!old || v.value.constData() != old->value.constData())
            bytes += v.value.size() * qsizetype(sizeof(QChar));
        bytes += ownBytes(v.children, old ? &old->children : nullptr);
    }
    return bytes;
}

qsizetype ownBytes(const Pause &now, const Pause *before)
{
    qsizetype bytes = qsizetype(sizeof(Pause)) + ownBytes(now.globals, before ? &before->globals : nullptr);
    for (qsizetype k = 0; k < now.frames.size(); ++k) {
        const qsizetype outer = now.frames.size() - 1 - k;
        const qsizetype old = before ? before->frames.size() - 1 - k : -1;
        bytes += qsizetype(sizeof(Frame))
                 + ownBytes(now.frames.at(outer).variables, old >= 0 ? &before->frames.at(old).variables : nullptr);
    }
    return bytes;
}

} // namespace

void markChanges(QList<Variable> &now, const QList<Variable> &before)
{
    // Names repeat when an inner block declares a name again; those pair
    // up in order. Mostly a variable stands where it stood before, met as
    // often before; otherwise it is looked up by name.
    QHash<QString, int> seen;
    QHash<QString, int> seenBefore;
    QList<int> occurrence(before.size(), 0); // of before's names, as far as scanned
    qsizetype scanned = 0;
    QHash<QString, QList<qsizetype>> places; // filled when first needed
    for (qsizetype i = 0; i < now.size(); ++i) {
        Variable &v = now[i];
        const int nth = seen[v.name]++;
        const Variable *old = nullptr;
        if (i < before.size() && before.at(i).name == v.name) {
            for (; scanned <= i; ++scanned)
                occurrence[scanned] = seenBefore[before.at(scanned).name]++;
            if (occurrence.at(i) == nth)
                old = &before.at(i);
        }
        if (!old) {
            if (places.isEmpty()) {
                for (qsizetype j = 0; j < before.size(); ++j)
                    places[before.at(j).name].append(j);
            }
            const QList<qsizetype> at = places.value(v.name);
            if (nth < at.size())
                old = &before.at(at.at(nth));
        }
        if (old)
            v.name = old->name; // (shared text, as below)
        if (!old || !v.declared) {
            v.changed = false;
            if (old)
                markChanges(v.children, old->children);
            continue;
        }
        v.changed = !old->declared || old->value != v.value;
        // What did not change shares the text of the pause before: a
        // long session keeps one copy of a large array's unchanged part.
        if (!v.changed)
            v.value = old->value;
        if (v.type == old->type)
            v.type = old->type;
        markChanges(v.children, old->children);
    }
    // A list that reads exactly as before (an array nobody touched since
    // the step before last) is kept once for both pauses.
    if (sameList(now, before))
        now = before;
}

void StepHistory::add(Pause pause)
{
    if (!m_pauses.empty()) {
        const Pause &before = m_pauses.back();
        // Calls are matched from the outermost in: the same depth in the
        // same function is the same call (or its successor at that depth).
        const qsizetype n = pause.frames.size();
        const qsizetype m = before.frames.size();
        for (qsizetype k = 0; k < n && k < m; ++k) {
            Frame &f = pause.frames[n - 1 - k];
            const Frame &g = before.frames[m - 1 - k];
            if (f.function != g.function)
                break;
            markChanges(f.variables, g.variables);
        }
        markChanges(pause.globals, before.globals);
    }
    const qsizetype bytes = ownBytes(pause, m_pauses.empty() ? nullptr : &m_pauses.back());
    m_pauses.push_back(std::move(pause));
    m_bytes.push_back(bytes);
    m_totalBytes += bytes;
    while (m_pauses.size() > size_t(kKept) || (m_pauses.size() > 2 && m_totalBytes > kKeptBytes)) {
        m_pauses.pop_front();
        m_totalBytes -= m_bytes.front();
        m_bytes.pop_front();
    }
    m_position = size() - 1;
}

void StepHistory::clear()
{
    m_pauses.clear();
    m_bytes.clear();
    m_totalBytes = 0;
    m_position = -1;
}

bool StepHistory::back()
{
    if (!canGoBack())
        return false;
    --m_position;
    return true;
}

bool StepHistory::forward()
{
    if (!canGoForward())
        return false;
    ++m_position;
    return true;
}

} // namespace step
