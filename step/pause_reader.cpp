/*
 * Gathers what the stepper shows at a pause: for at most kFramesWithVariables frames it asks gdb
 * for declaration details and the variables, then for the globals seen from the first frame.
 * Values that come without a simple answer get a variable object, and aggregates are opened kDepth
 * levels deep, at most kChildrenShown children per level. Every command goes through ask(), which
 * counts it in m_pending; when the count falls to zero, finish() builds the frames and globals,
 * deletes the root variable objects and hands the result to the callback. A generation number
 * makes answers to a cancelled or replaced read do nothing.
 */
#include "pause_reader.h"

#include "value_display.h"

#include "content/stepper.h"

#include <QHash>
#include <QSet>

namespace step {

namespace {
// Calls beyond this many from the innermost get no variables.
constexpr int kFramesWithVariables = 16;
// Elements and members shown per level, and how deep a value is opened.
constexpr int kChildrenShown = 100;
constexpr int kDepth = 3;
} // namespace

// One variable (or element, or member) being read from gdb.
struct PauseReader::Node {
    Variable v;
    // gdb's name for this node's variable object; empty when none was made (a simple value, or a
    // create gdb refused).
    QString varObject;
    bool aggregate = false;
    bool isString = false;
    bool isArray = false; // elements rather than members
    bool access = false;  // a "public:" section, whose members count as the parent's
    bool root = false;    // a variable object of its own, deleted after the read
    bool unset = false;   // an element not set yet
    // Owned by m_nodes, not by the parent.
    QList<Node *> kids;
};

PauseReader::PauseReader(MiChannel &channel)
    : m_channel(channel)
{
}

PauseReader::~PauseReader() = default;

template <typename F>
void PauseReader::ask(const QByteArray &command, F f)
{
    // Counted before sending, so a command asked from inside another answer's callback keeps the
    // count above zero when that answer's answered() runs.
    ++m_pending;
    const quint64 now = m_generation;
    m_channel.send(command, [this, now, f](const mi::Record &r) {
        // An answer to an older read neither runs its step nor touches the count, so it cannot
        // reach nodes cancel() freed. Any answer that does match, ^error included, counts as
        // answered.
        if (m_generation != now)
            return;
        f(r);
        answered();
    });
}

PauseReader::Node *PauseReader::newNode()
{
    // Nodes live until cancel(), so the raw pointers held by callbacks and by kids stay valid for
    // the whole read.
    m_nodes.push_back(std::make_unique<Node>());
    return m_nodes.back().get();
}

void PauseReader::cancel()
{
    // Raised first, so callbacks already sent find a different generation before the nodes they
    // point to are freed.
    ++m_generation;
    m_pending = 0;
    m_done = nullptr;
    m_result = PauseRead();
    m_nodes.clear();
    m_roots.clear();
    m_decls.clear();
    m_unset.clear();
    m_arguments.clear();
    m_globals.clear();
}

void PauseReader::read(Pause pause, const QList<int> &levels, Done done)
{
    cancel();
    m_done = std::move(done);
    m_result.pause = std::move(pause);
    // Levels past the limit get no variables: with 20 levels, only the first 16 are read.
    const int framesRead = std::min<int>(levels.size(), kFramesWithVariables);
    m_roots.resize(framesRead);
    m_decls.resize(framesRead);
    m_unset.resize(framesRead);
    m_arguments.resize(framesRead);

    // The extra count holds finish() back while commands are still being sent; the answered() at
    // the end drops it, so with no levels the read finishes at once, empty.
    m_pending = 1; // until every command below has been sent
    for (int i = 0; i < framesRead; ++i) {
        // The thread is always 1; level 2 gives " --thread 1 --frame 2".
        const QByteArray frame = " --thread 1 --frame " + QByteArray::number(levels.at(i));
        ask("-tavrin-frame " + QByteArray::number(levels.at(i)), [this, i](const mi::Record &r) { takeFrameInfo(i, r); });
        ask("-stack-list-variables" + frame + " --simple-values",
            [this, i, frame](const mi::Record &r) { takeVariables(i, frame, r); });
    }
    if (!levels.isEmpty()) {
        const QByteArray frame = " --thread 1 --frame " + QByteArray::number(levels.first());
        ask("-tavrin-globals " + QByteArray::number(levels.first()),
            [this, frame](const mi::Record &r) { takeGlobals(frame, r); });
    }
    answered();
}

void PauseReader::takeFrameInfo(int frame, const mi::Record &r)
{
    const mi::Value *decls = r.find(u"decls");
    for (const mi::Value *d : decls ? decls->elements() : QList<const mi::Value *>()) {
        // Kept per name in order, because a name can be declared more than once in a frame;
        // finish() pairs the nth variable of a name with the nth entry.
        m_decls[frame][d->text(u"name")] << d->text(u"line").toInt();
        m_unset[frame][d->text(u"name")] << d->text(u"unset");
        if (d->text(u"arg") == u"1")
            m_arguments[frame].insert(d->text(u"name"));
    }
    // Only the innermost frame's last line is kept.
    if (frame == 0)
        m_result.lastLine = r.field(u"last").toInt();
}

void PauseReader::takeVariables(int frame, const QByteArray &frameArgs, const mi::Record &r)
{
    const mi::Value *vars = r.find(u"variables");
    for (const mi::Value *v : vars ? vars->elements() : QList<const mi::Value *>()) {
        Node *node = newNode();
        node->v.name = v->text(u"name");
        node->v.type = displayType(v->text(u"type"));
        m_roots[frame] << node;
        // A variable given with a value needs no variable object; one without it is read through a
        // variable object instead.
        if (v->find(u"value")) {
            node->v.value = displayValue(v->text(u"value"), node->v.type);
            continue;
        }
        createVarObject(node, frameArgs, node->v.name);
    }
}

void PauseReader::takeGlobals(const QByteArray &frameArgs, const mi::Record &r)
{
    const mi::Value *globals = r.find(u"globals");
    for (const mi::Value *g : globals ? globals->elements() : QList<const mi::Value *>()) {
        Node *node = newNode();
        node->v.name = g->text(u"name");
        m_globals << node;
        // By its qualified name: a local of the same name hides it otherwise.
        createVarObject(node, frameArgs, QStringLiteral("::") + node->v.name);
    }
}

void PauseReader::createVarObject(Node *node, const QByteArray &frame, const QString &expression)
{
    // "-" lets gdb name the object and "*" takes the frame chosen by the frame arguments.
    ask("-var-create" + frame + " - * " + mi::quote(expression), [this, node](const mi::Record &c) {
        // On refusal the node keeps no variable object: a local then shows its name and type with
        // no value, and finish() leaves a global out.
        if (c.recordClass != u"done")
            return;
        node->varObject = c.field(u"name");
        node->root = true;
        // Locals already have a type from the variable list; globals get theirs here.
        if (node->v.type.isEmpty())
            node->v.type = displayType(c.field(u"type"));
        const QString hint = c.field(u"displayhint");
        node->isString = hint == u"string";
        // An array by its display hint or by a type such as "int [5]".
        node->isArray = hint == u"array" || node->v.type.endsWith(u']');
        node->v.value = displayValue(c.field(u"value"), node->v.type);
        // A string is not opened, even with children; a pretty-printed value with more to give
        // counts as an aggregate.
        node->aggregate = !node->isString
                          && (c.field(u"numchild").toInt() > 0 || c.field(u"has_more") == u"1"
                              || c.field(u"dynamic") == u"1");
        if (node->aggregate)
            open(node, 0);
    });
}

void PauseReader::open(Node *node, int depth)
{
    // At most the first kChildrenShown children, each with its value.
    ask("-var-list-children --all-values " + node->varObject.toUtf8() + " 0 " + QByteArray::number(kChildrenShown),
        [this, node, depth](const mi::Record &r) { takeChildren(node, depth, r); });
}

void PauseReader::takeChildren(Node *node, int depth, const mi::Record &r)
{
    const mi::Value *children = r.find(u"children");
    for (const mi::Value *c : children ? children->elements() : QList<const mi::Value *>()) {
        const QString exp = c->text(u"exp");
        // gdb's C++ variable objects put members under pseudo-children named public, private or
        // protected that have no type.
        const bool access = c->text(u"type").isEmpty()
                            && (exp == u"public" || exp == u"private" || exp == u"protected");
        Node *kid = newNode();
        kid->varObject = c->text(u"name");
        node->kids << kid;
        if (access) {
            // Access sections are no member: their members stand in
            // their place.
            kid->aggregate = true;
            kid->access = true;
            // Opened at the same depth, so a section does not use up a level.
            open(kid, depth);
            continue;
        }
        // Array elements are named "[i]": exp "3" becomes "[3]", while an exp already written
        // "[3]" stays.
        kid->v.name = node->isArray && !exp.startsWith(u'[') ? QStringLiteral("[%1]").arg(exp) : exp;
        kid->v.type = displayType(c->text(u"type"));
        const QString hint = c->text(u"displayhint");
        kid->isString = hint == u"string";
        kid->v.value = displayValue(c->text(u"value"), kid->v.type);
        kid->aggregate = !kid->isString && (c->text(u"numchild").toInt() > 0 || c->text(u"dynamic") == u"1");
        kid->isArray = hint == u"array" || kid->v.type.endsWith(u']');
        // The root's children come at depth 0, so with kDepth 3 three levels are opened and a
        // level-3 aggregate is shown unopened with its summary.
        if (kid->aggregate && depth + 1 < kDepth)
            open(kid, depth + 1);
    }
}

void PauseReader::answered()
{
    if (--m_pending == 0)
        finish();
}

Variable PauseReader::toVariable(const Node &n) const
{
    Variable v = n.v;
    for (const Node *k : n.kids) {
        // An access section's members are spliced into the parent's own children.
        if (k->access)
            v.children << toVariable(*k).children;
        else
            v.children << toVariable(*k);
    }
    // A string's value and children are replaced by its text and its characters.
    if (n.isString) {
        v.children = stringCharacters(v.value);
        v.value = stringValue(v.value);
    }
    // Recognised by the first element's type being "char".
    if (n.isArray && !v.children.isEmpty() && v.children.first().type == u"char") {
        // A char array reads as the text it holds, up to its first zero.
        v.value = n.kids.first()->unset ? QString::fromLatin1(stepper::kNotSet) : charArrayText(v.children);
        return v;
    }
    // Other aggregates show a summary of their children.
    if (n.aggregate && !n.isString)
        v.value = summary(v.children, n.isArray);
    return v;
}

void PauseReader::markUnset(Node *node, const QString &flags)
{
    const QString notSet = QString::fromLatin1(stepper::kNotSet);
    // For a scalar the flag is the single character "1"; an aggregate ignores that and looks at
    // per-element flags instead.
    if (flags == u"1" && !node->aggregate) {
        node->v.value = notSet;
        return;
    }
    if (!node->isArray)
        return;
    // For arrays each flag stands for one element in order: "010" marks element 1 only; flags past
    // the children read are ignored.
    for (int k = 0; k < node->kids.size() && k < flags.size(); ++k) {
        if (flags.at(k) == u'1') {
            node->kids[k]->v.value = notSet;
            node->kids[k]->unset = true;
        }
    }
}

void PauseReader::finish()
{
    for (int i = 0; i < m_roots.size(); ++i) {
        FrameRead frame;
        QHash<QString, int> seen;
        for (Node *node : std::as_const(m_roots.at(i))) {
            // Counts the occurrences of a name so far, so shadowed names match their own
            // declaration and unset flags.
            const int nth = seen[node->v.name]++;
            const QStringList unset = m_unset.at(i).value(node->v.name);
            if (nth < unset.size())
                markUnset(node, unset.at(nth));
            frame.variables << toVariable(*node);
            const QList<int> lines = m_decls.at(i).value(node->v.name);
            // 0 when gdb gave no declaration line for this occurrence.
            frame.declLines << (nth < lines.size() ? lines.at(nth) : 0);
            frame.arguments << m_arguments.at(i).contains(node->v.name);
        }
        m_result.frames << frame;
    }
    for (const Node *node : std::as_const(m_globals))
        if (!node->varObject.isEmpty())
            m_result.pause.globals << toVariable(*node);
    // Variable objects are not kept: each pause reads afresh.
    for (const auto &node : m_nodes)
        if (node->root)
            m_channel.send("-var-delete " + node->varObject.toUtf8());

    // Taken out before cancel() resets them; the callback runs last, so it may start a new read().
    PauseRead result = std::move(m_result);
    Done done = std::move(m_done);
    cancel();
    if (done)
        done(result);
}

} // namespace step
