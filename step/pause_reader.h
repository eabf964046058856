#pragma once
// Reads one pause from gdb: every call's variables (elements and members
// opened a few levels down), their declaration lines, the innermost
// function's last line and the listing's global variables. One reader
// serves a whole session; each read() starts afresh and forgets the last
// one, so nothing it reads outlives the next pause. Free of widgets.
#include "mi_channel.h"
#include "step_history.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace step {

// One call's variables as read, before the session decides which are
// declared yet.
struct FrameRead {
    QList<Variable> variables; // in gdb's order: blocks inside out
    QList<int> declLines;      // per variable; 0 when not known
    QList<bool> arguments;     // per variable
};

struct PauseRead {
    Pause pause; // its frames, whose variables are still empty
    QList<FrameRead> frames; // the innermost calls, innermost first
    int lastLine = 0;        // the innermost function's last line
};

class PauseReader
{
public:
    using Done = std::function<void(PauseRead &)>;

    explicit PauseReader(MiChannel &channel);
    ~PauseReader();
    PauseReader(const PauseReader &) = delete;
    PauseReader &operator=(const PauseReader &) = delete;

    // Reads the variables of `pause`'s frames (gdb's frame `levels`, one
    // per frame) and the globals; `done` gets the result. A read still
    // under way is dropped.
    void read(Pause pause, const QList<int> &levels, Done done);
    // Drops a read under way.
    void cancel();
    bool isReading() const { return m_pending > 0; }

private:
    struct Node;
    Node *newNode();
    // Asks for `node`'s elements or members, `depth` levels below the
    // variable.
    void open(Node *node, int depth);
    void takeChildren(Node *node, int depth, const mi::Record &r);
    void createVarObject(Node *node, const QByteArray &frame, const QString &expression);
    void takeFrameInfo(int frame, const mi::Record &r);
    void takeVariables(int frame, const QByteArray &frameArgs, const mi::Record &r);
    void takeGlobals(const QByteArray &frameArgs, const mi::Record &r);
    // One answer fewer to wait for; the last one finishes the read.
    void answered();
    void finish();
    Variable toVariable(const Node &n) const;
    // Marks `node` (or its elements) not set yet, from its flags.
    static void markUnset(Node *node, const QString &flags);
    // Runs `f` with the answer to `command`, unless the read was dropped.
    template <typename F>
    void ask(const QByteArray &command, F f);

    MiChannel &m_channel;
    quint64 m_generation = 0;
    int m_pending = 0;
    Done m_done;
    PauseRead m_result;
    std::vector<std::unique_ptr<Node>> m_nodes; // every node of this read
    QList<QList<Node *>> m_roots; // per frame
    QList<QHash<QString, QList<int>>> m_decls; // per frame: name -> declaration lines in order
    QList<QHash<QString, QStringList>> m_unset; // per frame: name -> not-set-yet flags, in order
    QList<QSet<QString>> m_arguments;
    QList<Node *> m_globals;
};

} // namespace step
