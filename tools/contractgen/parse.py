"""Reads contract description files into a Descricoes (format: docs/contract-descriptions.md)."""
import re

from model import (OPERATION_FLAGS, PARAM_MARKS, ArrayType, CatalogueDecl, Contract, DescError, Descricoes,
                   EnumType, Interface, Member, Operation, Param, SimpleType, Unit, Where, is_literal)


def keyword_args(words, allowed, where, flags=()):
    """Parses 'key value' pairs and bare flags from a word list."""
    out, i = {}, 0
    while i < len(words):
        w = words[i]
        if w in flags:
            out[w] = True
            i += 1
        elif w in allowed:
            if i + 1 >= len(words):
                raise DescError('%s: "%s" needs a value' % (where, w))
            out[w] = words[i + 1]
            i += 2
        else:
            raise DescError('%s: unexpected "%s"' % (where, w))
    return out


# A comment starts at a # that begins the line or follows a blank, so that a
# # inside a word (an action "urn:X#%operationName%") is kept.
COMMENT = re.compile(r'(^|\s)#.*$')


def strip_comment(line):
    return COMMENT.sub('', line).rstrip()


def envelope_members(head, of, where):
    """The members of a result or paging envelope of the given type."""
    if head == 'result':
        return [Member('CodigoMensagem', 'int', set(), where), Member('DataRetorno', 'string', set(), where),
                Member('Mensagem', 'string', set(), where), Member('Objeto', of, set(), where),
                Member('Status', 'boolean', set(), where)]
    return [Member('Itens', of, set(), where), Member('NumeroTotalDeRegistro', 'int', set(), where)]


class Parser:
    def __init__(self, desc):
        self.desc = desc

    def parse(self, path):
        self.desc.files.append(path)
        ns = None
        block = None
        with open(path, encoding='utf-8') as f:
            lines = f.read().split('\n')
        for number, raw in enumerate(lines, start=1):
            where = Where(path, number)
            text = strip_comment(raw)
            if not text.strip():
                continue
            words = text.split()
            if text[0] in ' \t':
                if block is None:
                    raise DescError('%s: indented line outside a block' % where)
                self.block_line(block, words, where)
                continue
            head, rest = words[0], words[1:]
            if head == 'namespace':
                if len(rest) != 1:
                    raise DescError('%s: namespace takes one path' % where)
                ns = rest[0]
                block = None
                continue
            if head in ('contract', 'result', 'page', 'array', 'enum', 'simple') and ns is None:
                raise DescError('%s: %s before any namespace' % (where, head))
            if head == 'operation':
                block = self.operation(block, rest, where)
                continue
            statement = getattr(self, 'st_' + head, None)
            if statement is None:
                raise DescError('%s: unknown statement "%s"' % (where, head))
            block = statement(rest, ns, where)

    # -- statements; each returns the block its indented lines belong to

    def st_contract(self, rest, ns, where):
        if not rest:
            raise DescError('%s: contract NAME' % where)
        c = Contract(rest[0], ns, where)
        opts = keyword_args(rest[1:], ('class', 'twin'), where, flags=('listed-order', 'no-twin', 'plain'))
        if 'no-twin' in opts:
            if 'twin' in opts:
                raise DescError('%s: a contract has a twin or no-twin, not both' % where)
            # A record without element twin takes the bare XML name.
            c.twin, c.cls = None, c.xml
        c.cls = opts.get('class', c.cls)
        c.twin = opts.get('twin', c.twin)
        c.listed_order = 'listed-order' in opts
        c.plain = 'plain' in opts
        self.desc.add_type(c)
        return c

    def envelope(self, head, rest, ns, where):
        if len(rest) < 3 or rest[1] != 'of':
            raise DescError('%s: %s NAME of TYPE' % (where, head))
        c = Contract(rest[0], ns, where)
        opts = keyword_args(rest[3:], ('class', 'twin'), where)
        c.cls = opts.get('class', c.cls)
        c.twin = opts.get('twin', c.twin)
        c.members = envelope_members(head, rest[2], where)
        self.desc.add_type(c)
        return None

    def st_result(self, rest, ns, where):
        return self.envelope('result', rest, ns, where)

    def st_page(self, rest, ns, where):
        return self.envelope('page', rest, ns, where)

    def st_array(self, rest, ns, where):
        if len(rest) < 3 or rest[1] != 'of':
            raise DescError('%s: array NAME of ITEM' % where)
        opts = keyword_args(rest[3:], ('item', 'class'), where)
        item_ref = rest[2]
        a = ArrayType(rest[0], ns, item_ref, opts.get('item', item_ref.split('@', 1)[0]), where)
        a.cls = opts.get('class', a.cls)
        self.desc.add_type(a)
        return None

    def st_simple(self, rest, ns, where):
        if len(rest) < 3 or rest[1] != 'of':
            raise DescError('%s: simple NAME of KIND' % where)
        t = SimpleType(rest[0], ns, rest[2], where)
        t.cls = keyword_args(rest[3:], ('class',), where).get('class', t.cls)
        self.desc.add_type(t)
        return None

    def st_enum(self, rest, ns, where):
        if not rest:
            raise DescError('%s: enum NAME' % where)
        e = EnumType(rest[0], ns, where)
        opts = keyword_args(rest[1:], ('class',), where)
        e.cls = opts.get('class', e.cls)
        self.desc.add_type(e)
        return e

    def st_interface(self, rest, ns, where):
        if not rest:
            raise DescError('%s: interface NAME' % where)
        i = Interface(rest[0], where)
        opts = keyword_args(rest[1:], ('guid', 'namespace', 'action', 'style', 'encoding'), where, flags=('no-entries',))
        i.guid = opts.get('guid', '')
        i.namespace = opts.get('namespace', '')
        i.action = opts.get('action')
        if i.action == '""':
            i.action = ''        # an empty default action, registered as such
        i.style = opts.get('style')
        i.encoding = opts.get('encoding', 'utf-8')
        i.entries = 'no-entries' not in opts
        if i.style not in (None, 'document', 'rpc'):
            raise DescError('%s: style is document or rpc' % where)
        if i.namespace and not is_literal(i.namespace):
            raise DescError('%s: an interface\'s own namespace is a whole URI (the default is the service root)' % where)
        self.desc.add_interface(i)
        return i

    def operation(self, block, rest, where):
        if not isinstance(block, (Interface, Operation)):
            raise DescError('%s: operation outside an interface' % where)
        iface = block if isinstance(block, Interface) else block.iface
        if len(rest) < 3 or rest[1] != 'returns':
            raise DescError('%s: operation NAME returns TYPE|none' % where)
        opts = keyword_args(rest[3:], ('return', 'item'), where, flags=OPERATION_FLAGS)
        op = Operation(rest[0], rest[2], opts.get('return', rest[0] + 'Result'), where)
        op.explicit_return = 'return' in opts
        op.item = opts.get('item')
        op.flags = {f for f in OPERATION_FLAGS if f in opts}
        op.iface = iface
        iface.ops.append(op)
        return op

    def st_unit(self, rest, ns, where):
        if len(rest) != 1:
            raise DescError('%s: unit NAME' % where)
        u = Unit(rest[0], where)
        self.desc.units.append(u)
        return u

    def st_catalogue(self, rest, ns, where):
        if len(rest) != 1:
            raise DescError('%s: catalogue NAME' % where)
        c = CatalogueDecl(rest[0], where)
        self.desc.catalogues.append(c)
        return c

    # -- indented lines

    def block_line(self, block, words, where):
        if isinstance(block, Contract):
            if len(words) < 2:
                raise DescError('%s: member NAME TYPE [nullable|required]' % where)
            marks = set(words[2:])
            if not marks <= {'nullable', 'required'}:
                raise DescError('%s: unknown mark in %s' % (where, ' '.join(words[2:])))
            block.members.append(Member(words[0], words[1], marks, where))
        elif isinstance(block, EnumType):
            block.values.extend(words)
        elif isinstance(block, Operation):
            marks = set(words[2:])
            if len(words) < 2 or not marks <= PARAM_MARKS:
                raise DescError('%s: parameter NAME TYPE [nullable] [qualified|unqualified] [in-out|out] [secret]' % where)
            if any(p.name == words[0] for p in block.params):
                raise DescError('%s: parameter %s twice in %s' % (where, words[0], block.name))
            block.params.append(Param(words[0], words[1], marks, where))
        elif isinstance(block, Unit):
            if words[0] == 'interface':
                # One or more interfaces, on one line or several, in registration order.
                if len(words) < 2:
                    raise DescError('%s: interface NAME [NAME...]' % where)
                block.interfaces.extend(words[1:])
            elif words[0] == 'rename':
                if len(words) < 2:
                    raise DescError('%s: rename TYPE [class NAME] [twin NAME]' % where)
                opts = keyword_args(words[2:], ('class', 'twin'), where)
                block.renames.append((words[1], opts, where))
            else:
                self.setting(block, words, where)
        elif isinstance(block, CatalogueDecl):
            self.setting(block, words, where)
        else:
            raise DescError('%s: this block takes no indented lines' % where)

    @staticmethod
    def setting(block, words, where):
        if len(words) != 2:
            raise DescError('%s: setting KEY VALUE' % where)
        if words[0] in block.settings:
            raise DescError('%s: %s is set twice' % (where, words[0]))
        block.settings[words[0]] = words[1]


def read(paths):
    """Parses and resolves the description files."""
    desc = Descricoes()
    parser = Parser(desc)
    for path in paths:
        parser.parse(path)
    desc.resolve()
    return desc
