# Tavrin's side of gdb, run by gdb's Python at the start of a step session
# (after `tavrin_skip_folders`, the system's header folders, is set).
import gdb, os, sys

# Library code is skipped: one rule per folder, since the globs of
# `skip -gfi` do not cross '/'.
try:
    for folder in tavrin_skip_folders:
        gdb.execute('skip -gfi ' + folder + '/*', to_string=True)
except Exception:
    pass

# The standard library's value printers, found without auto-loading
# anything.
try:
    sys.path.insert(0, '/usr/share/gcc/python')
    from libstdcxx.v6 import register_libstdcxx_printers
    register_libstdcxx_printers(None)
except Exception:
    pass


# A local declared without a value is filled with a pattern by the
# compiler (-ftrivial-auto-var-init=pattern): every byte 0xFE with g++,
# 0xAA with clang++ (0xFF for its floating-point values).
TAVRIN_SCALARS = (gdb.TYPE_CODE_INT, gdb.TYPE_CODE_FLT, gdb.TYPE_CODE_CHAR, gdb.TYPE_CODE_BOOL,
                  gdb.TYPE_CODE_ENUM, gdb.TYPE_CODE_PTR)
TAVRIN_ELEMENTS = 100


def tavrin_pattern(data, floating):
    if not data or data.count(data[0]) != len(data):
        return False
    return data[0] in (0xFE, 0xAA) or (floating and data[0] == 0xFF)


def tavrin_unset(sym, frame):
    """'1' for a scalar that holds the pattern, '0' for one that does
    not; for an array of scalars one such digit per element (the first
    hundred); '' for anything else."""
    try:
        value = sym.value(frame)
        t = value.type.strip_typedefs()
        if value.address is None:
            return ''
        memory = gdb.selected_inferior()
        if t.code in TAVRIN_SCALARS:
            data = bytes(memory.read_memory(value.address, t.sizeof))
            return '1' if tavrin_pattern(data, t.code == gdb.TYPE_CODE_FLT) else '0'
        if t.code == gdb.TYPE_CODE_ARRAY:
            e = t.target().strip_typedefs()
            if e.code not in TAVRIN_SCALARS or e.sizeof == 0:
                return ''
            n = min(t.sizeof // e.sizeof, TAVRIN_ELEMENTS)
            data = bytes(memory.read_memory(value.address, n * e.sizeof))
            floating = e.code == gdb.TYPE_CODE_FLT
            return ''.join('1' if tavrin_pattern(data[i * e.sizeof:(i + 1) * e.sizeof], floating) else '0'
                           for i in range(n))
    except Exception:
        pass
    return ''


def tavrin_frame(level):
    frame = gdb.newest_frame()
    for _ in range(level):
        frame = frame.older()
    return frame


class TavrinFrame(gdb.MICommand):
    """-tavrin-frame LEVEL: the declaration line of every variable of the
    call at LEVEL (MI does not tell them), whether it is set yet, and its
    function's last line."""

    def __init__(self):
        super().__init__('-tavrin-frame')

    def invoke(self, argv):
        frame = tavrin_frame(int(argv[0]))
        block = frame.block()
        decls = []
        last = 0
        while block is not None:
            for sym in block:
                if sym.is_variable or sym.is_argument:
                    decls.append({'name': sym.name, 'line': str(sym.line),
                                  'arg': '1' if sym.is_argument else '0',
                                  'unset': '' if sym.is_argument else tavrin_unset(sym, frame)})
            if block.function is not None:
                last = gdb.find_pc_line(block.end - 1).line
                break
            block = block.superblock
        return {'decls': decls, 'last': str(last)}


class TavrinGlobals(gdb.MICommand):
    """-tavrin-globals LEVEL: the global variables the listing itself
    defines (not the libraries'), in the order they are written, seen
    from the call at LEVEL (a call in the listing)."""

    def __init__(self):
        super().__init__('-tavrin-globals')

    def invoke(self, argv):
        block = tavrin_frame(int(argv[0])).block()
        found = []
        for scope in (block.global_block, block.static_block):
            for sym in scope:
                if not sym.is_variable or sym.symtab is None:
                    continue
                if os.path.basename(sym.symtab.filename) != 'listing.cpp':
                    continue
                found.append((sym.line, sym.name))
        found.sort()
        return {'globals': [{'name': n, 'line': str(l)} for l, n in found]}


for command in (TavrinFrame, TavrinGlobals):
    try:
        command()
    except Exception:
        pass
