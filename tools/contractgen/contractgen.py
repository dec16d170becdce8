#!/usr/bin/env python3
"""Generates the C++ of a SOAP contract unit from contract description files.

Input: the description files of the catalogue and of the interfaces, and one
unit file naming the interface, the C++ namespace and the registration routine
(format: docs/contract-descriptions.md). Output: the unit's header with the
enumerations, array types, contract classes and element twins; the sources
with constructors, ownership-aware destructors, setters and member tables; the
typed proxy of the interface; and the registration routine.

Only the types the interface reaches are generated and registered.
"""
import argparse
import os
import sys
import unicodedata

SCALARS = {
    'string': 'String', 'int': 'Int', 'long': 'Long', 'boolean': 'Boolean',
    'double': 'Double', 'decimal': 'Decimal', 'dateTime': 'DateTime',
    'anyType': 'AnyType', 'StreamBody': 'StreamBody',
}
# Kinds that may carry the (nullable) mark: not nillable by default.
NULLABLE_KINDS = {'Int', 'Long', 'Boolean', 'Double', 'Decimal', 'DateTime', 'Enum'}
# Kinds that are nillable by default.
NILLABLE_KINDS = {'String', 'Contrato', 'Array', 'AnyType'}
OPTIONAL, NILLABLE = 1, 4
CPP_KEYWORDS = set('''alignas alignof and and_eq asm auto bitand bitor bool break case catch char
char8_t char16_t char32_t class compl concept const consteval constexpr constinit const_cast continue
co_await co_return co_yield decltype default delete do double dynamic_cast else enum explicit export
extern false float for friend goto if inline int long mutable namespace new noexcept not not_eq nullptr
operator or or_eq private protected public register reinterpret_cast requires return short signed
sizeof static static_assert static_cast struct switch template this thread_local throw true try typedef
typeid typename union unsigned using virtual void volatile wchar_t while xor xor_eq'''.split())


class DescError(Exception):
    pass


class Where:
    def __init__(self, path, line):
        self.path, self.line = path, line

    def __str__(self):
        return '%s:%d' % (self.path, self.line)


class Member:
    def __init__(self, name, ref, marks, where):
        self.name, self.ref, self.marks, self.where = name, ref, marks, where
        self.kind = None
        self.target = None

    @property
    def required(self):
        return 'required' in self.marks

    def flags(self):
        f = 0 if self.required else OPTIONAL
        if self.kind in NILLABLE_KINDS or 'nullable' in self.marks:
            f |= NILLABLE
        return f


class Contract:
    category = 'contract'

    def __init__(self, xml, ns, where):
        self.xml, self.ns, self.where = xml, ns, where
        self.cls = xml + '2'
        self.twin = xml
        self.members = []
        self.listed_order = False

    def owned(self):
        arrays = [m for m in self.members if m.kind == 'Array' and m.target.item_kind == 'Contrato']
        singles = [m for m in self.members if m.kind in ('Contrato', 'Decimal', 'DateTime')]
        return arrays, singles


class ArrayType:
    category = 'array'

    def __init__(self, xml, ns, item_ref, item_name, where):
        self.xml, self.ns, self.item_ref, self.item_name, self.where = xml, ns, item_ref, item_name, where
        self.cls = xml
        self.item_kind = None
        self.item_target = None


class EnumType:
    category = 'enum'

    def __init__(self, xml, ns, where):
        self.xml, self.ns, self.where = xml, ns, where
        self.cls = xml
        self.values = []


class Param:
    def __init__(self, name, ref, marks, where):
        self.name, self.ref, self.marks, self.where = name, ref, marks, where
        self.kind = None
        self.target = None

    @property
    def nullable(self):
        return 'nullable' in self.marks


class Operation:
    def __init__(self, name, result_ref, return_name, where):
        self.name, self.result_ref, self.return_name, self.where = name, result_ref, return_name, where
        self.params = []
        self.result = None


class Interface:
    def __init__(self, name, where):
        self.name, self.where = name, where
        self.guid = ''
        self.action = None
        self.style = 'document'
        self.encoding = 'utf-8'
        self.ops = []


class Unit:
    def __init__(self, name, where):
        self.name, self.where = name, where
        self.settings = {}
        self.renames = []


# ---------------------------------------------------------------- parsing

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


class Catalogue:
    def __init__(self):
        self.types = []          # contracts, arrays and enums in declaration order
        self.by_key = {}         # (ns, xml) -> type
        self.by_name = {}        # xml -> [types]
        self.interfaces = {}
        self.units = []

    def add_type(self, t):
        key = (t.ns, t.xml)
        if key in self.by_key:
            raise DescError('%s: %s is already declared in namespace %s (%s)' % (t.where, t.xml, t.ns, self.by_key[key].where))
        self.by_key[key] = t
        self.by_name.setdefault(t.xml, []).append(t)
        self.types.append(t)

    def parse(self, path):
        ns = None
        block = None
        with open(path, encoding='utf-8') as f:
            lines = f.read().split('\n')
        for number, raw in enumerate(lines, start=1):
            where = Where(path, number)
            text = raw.split('#', 1)[0].rstrip()
            if not text.strip():
                continue
            indented = text[0] in ' \t'
            words = text.split()
            if indented:
                if block is None:
                    raise DescError('%s: indented line outside a block' % where)
                self.parse_line(block, words, where)
                continue
            head, rest = words[0], words[1:]
            block = None
            if head == 'namespace':
                if len(rest) != 1:
                    raise DescError('%s: namespace takes one path' % where)
                ns = rest[0]
            elif head in ('contract', 'result', 'page', 'array', 'enum') and ns is None:
                raise DescError('%s: %s before any namespace' % (where, head))
            elif head == 'contract':
                c = Contract(rest[0], ns, where)
                opts = keyword_args(rest[1:], ('class', 'twin'), where, flags=('listed-order',))
                c.cls = opts.get('class', c.cls)
                c.twin = opts.get('twin', c.twin)
                c.listed_order = 'listed-order' in opts
                self.add_type(c)
                block = c
            elif head in ('result', 'page'):
                if len(rest) < 3 or rest[1] != 'of':
                    raise DescError('%s: %s NAME of TYPE' % (where, head))
                c = Contract(rest[0], ns, where)
                opts = keyword_args(rest[3:], ('class', 'twin'), where)
                c.cls = opts.get('class', c.cls)
                c.twin = opts.get('twin', c.twin)
                if head == 'result':
                    c.members = [Member('CodigoMensagem', 'int', set(), where), Member('DataRetorno', 'string', set(), where),
                                 Member('Mensagem', 'string', set(), where), Member('Objeto', rest[2], set(), where),
                                 Member('Status', 'boolean', set(), where)]
                else:
                    c.members = [Member('Itens', rest[2], set(), where), Member('NumeroTotalDeRegistro', 'int', set(), where)]
                self.add_type(c)
            elif head == 'array':
                if len(rest) < 3 or rest[1] != 'of':
                    raise DescError('%s: array NAME of ITEM' % where)
                opts = keyword_args(rest[3:], ('item', 'class'), where)
                item_ref = rest[2]
                default_item = item_ref.split('@', 1)[0]
                a = ArrayType(rest[0], ns, item_ref, opts.get('item', default_item), where)
                a.cls = opts.get('class', a.cls)
                self.add_type(a)
            elif head == 'enum':
                e = EnumType(rest[0], ns, where)
                opts = keyword_args(rest[1:], ('class',), where)
                e.cls = opts.get('class', e.cls)
                self.add_type(e)
                block = e
            elif head == 'interface':
                i = Interface(rest[0], where)
                opts = keyword_args(rest[1:], ('guid', 'action', 'style', 'encoding'), where)
                i.guid = opts.get('guid', '')
                i.action = opts.get('action')
                i.style = opts.get('style', 'document')
                i.encoding = opts.get('encoding', 'utf-8')
                if i.style not in ('document', 'rpc'):
                    raise DescError('%s: style is document or rpc' % where)
                if i.name in self.interfaces:
                    raise DescError('%s: interface %s declared twice' % (where, i.name))
                self.interfaces[i.name] = i
                block = i
            elif head == 'operation':
                if not isinstance(block, Interface) and not self.interfaces:
                    raise DescError('%s: operation outside an interface' % where)
                iface = list(self.interfaces.values())[-1]
                if len(rest) < 3 or rest[1] != 'returns':
                    raise DescError('%s: operation NAME returns TYPE' % where)
                opts = keyword_args(rest[3:], ('return',), where)
                op = Operation(rest[0], rest[2], opts.get('return', rest[0] + 'Result'), where)
                iface.ops.append(op)
                block = op
            elif head == 'unit':
                u = Unit(rest[0], where)
                self.units.append(u)
                block = u
            else:
                raise DescError('%s: unknown statement "%s"' % (where, head))

    def parse_line(self, block, words, where):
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
            if len(words) < 2 or not marks <= {'nullable', 'qualified'}:
                raise DescError('%s: parameter NAME TYPE [nullable] [qualified]' % where)
            block.params.append(Param(words[0], words[1], marks, where))
        elif isinstance(block, Unit):
            key = words[0]
            if key == 'rename':
                opts = keyword_args(words[2:], ('class', 'twin'), where)
                block.renames.append((words[1], opts, where))
            elif len(words) == 2:
                block.settings[key] = words[1]
            else:
                raise DescError('%s: unit setting KEY VALUE' % where)
        else:
            raise DescError('%s: this block takes no indented lines' % where)

    # ------------------------------------------------------------ resolving

    def lookup(self, ref, where):
        if ref in SCALARS:
            return SCALARS[ref], None
        if '@' in ref:
            name, ns = ref.split('@', 1)
            t = self.by_key.get((ns, name))
            if t is None:
                raise DescError('%s: no type %s in namespace %s' % (where, name, ns))
        else:
            found = self.by_name.get(ref, [])
            if not found:
                raise DescError('%s: unknown type %s' % (where, ref))
            if len(found) > 1:
                raise DescError('%s: %s exists in several namespaces (%s); write NAME@NAMESPACE'
                                % (where, ref, ', '.join(t.ns for t in found)))
            t = found[0]
        kind = {'contract': 'Contrato', 'array': 'Array', 'enum': 'Enum'}[t.category]
        return kind, t

    def resolve(self):
        for t in self.types:
            if isinstance(t, ArrayType):
                # An array's item is first looked up in the array's own namespace.
                ref = t.item_ref
                if '@' not in ref and ref not in SCALARS and (t.ns, ref) in self.by_key:
                    ref = ref + '@' + t.ns
                t.item_kind, t.item_target = self.lookup(ref, t.where)
                if t.item_kind == 'Array':
                    raise DescError('%s: arrays of arrays are not supported' % t.where)
            elif isinstance(t, Contract):
                seen = set()
                for m in t.members:
                    if m.name in seen:
                        raise DescError('%s: member %s twice in %s' % (m.where, m.name, t.xml))
                    seen.add(m.name)
                    m.kind, m.target = self.lookup(m.ref, m.where)
                    if 'nullable' in m.marks and m.kind not in NULLABLE_KINDS:
                        raise DescError('%s: %s of kind %s is nillable already' % (m.where, m.name, m.kind))
                    if m.kind == 'StreamBody':
                        raise DescError('%s: a stream body is never a member' % m.where)
                if not t.listed_order:
                    names = [m.name for m in t.members]
                    for a, b in zip(names, names[1:]):
                        # Element order is the ordinal order of the names.
                        if not a < b:
                            raise DescError('%s: members of %s are not in ordinal order (%s before %s); '
                                            'reorder them or mark the contract listed-order' % (t.where, t.xml, a, b))
            elif isinstance(t, EnumType):
                if not t.values:
                    raise DescError('%s: enumeration %s has no values' % (t.where, t.xml))
                if len(set(t.values)) != len(t.values):
                    raise DescError('%s: enumeration %s repeats a value' % (t.where, t.xml))
        for i in self.interfaces.values():
            for op in i.ops:
                kind, op.result = self.lookup(op.result_ref, op.where)
                if kind != 'Contrato':
                    raise DescError('%s: the result of %s must be a contract (an envelope)' % (op.where, op.name))
                for p in op.params:
                    p.kind, p.target = self.lookup(p.ref, p.where)
                    if p.nullable and p.kind not in ('Int', 'Long', 'Boolean', 'Double', 'Decimal', 'DateTime'):
                        raise DescError('%s: only a scalar parameter takes the nullable mark' % p.where)


def reachable(cat, iface):
    """Types the interface reaches through parameters, results, members and items."""
    seen = set()
    stack = []
    for op in iface.ops:
        stack.append(op.result)
        stack.extend(p.target for p in op.params if p.target is not None)
    while stack:
        t = stack.pop()
        if id(t) in seen:
            continue
        seen.add(id(t))
        if isinstance(t, Contract):
            stack.extend(m.target for m in t.members if m.target is not None)
        elif isinstance(t, ArrayType) and t.item_target is not None:
            stack.append(t.item_target)
    return [t for t in cat.types if id(t) in seen]


# ---------------------------------------------------------------- C++ output

def ident(value, where):
    """A C++ enumerator for a wire text (accents dropped, other characters replaced)."""
    plain = unicodedata.normalize('NFKD', value).encode('ascii', 'ignore').decode()
    out = ''.join(ch if ch.isalnum() or ch == '_' else '_' for ch in plain)
    if not out or out[0].isdigit():
        out = '_' + out
    if out in CPP_KEYWORDS:
        out += '_'
    return out


def cstr(text):
    """A C string literal; bytes beyond ASCII as octal escapes (no hex run-on)."""
    out = '"'
    for b in text.encode('utf-8'):
        ch = chr(b)
        if ch in '"\\':
            out += '\\' + ch
        elif 32 <= b < 127:
            out += ch
        else:
            out += '\\%03o' % b
    return out + '"'


class Generator:
    def __init__(self, cat, unit, iface, types):
        self.cat, self.unit, self.iface, self.types = cat, unit, iface, types
        self.cppns = unit.settings['cpp-namespace']
        self.q = '::' + self.cppns + '::'
        group = unit.settings['settings']
        self.root_service = group + '/RaizNamespaceServico'
        self.root_contracts = group + '/RaizNamespaceContratos'
        self.root_serialization = group + '/RaizNamespaceSerializacao'
        self.contracts = [t for t in types if isinstance(t, Contract)]
        self.arrays = [t for t in types if isinstance(t, ArrayType)]
        self.enums = [t for t in types if isinstance(t, EnumType)]
        self.check_names()

    def check_names(self):
        names = {}

        def claim(name, what, where):
            if name in names:
                raise DescError('%s: class name %s of %s is taken by %s; give it another with class/twin'
                                % (where, name, what, names[name]))
            names[name] = what
        for t in self.types:
            what = '%s (%s)' % (t.xml, t.ns)
            claim(t.cls, what, t.where)
            if isinstance(t, Contract):
                claim(t.twin, 'twin of ' + what, t.where)
        claim(self.iface.name, 'the interface', self.iface.where)
        for e in self.enums:
            e.enumerators = []
            used = set()
            for v in e.values:
                n = ident(v, e.where)
                if n in used:
                    raise DescError('%s: two values of %s give the enumerator %s' % (e.where, e.xml, n))
                used.add(n)
                e.enumerators.append(n)

    def ns_expr(self, path):
        if path == 'Serialization/Arrays':
            return '::soap::Namespace{%s, "/2003/10/Serialization/Arrays"}' % cstr(self.root_serialization)
        if path == 'Message':
            return '::soap::Namespace{%s, "/Message"}' % cstr(self.root_serialization)
        return '::soap::Namespace{%s, %s}' % (cstr(self.root_contracts), cstr('/2004/07/' + path))

    # -- C++ types

    def storage(self, kind, target):
        return {
            'String': 'QString', 'Int': 'qint32', 'Long': 'qint64', 'Boolean': 'bool', 'Double': 'double',
            'Decimal': 'std::unique_ptr<::soap::TXSDecimal>', 'DateTime': 'std::unique_ptr<::soap::TXSDateTime>',
            'AnyType': '::soap::AnyType', 'StreamBody': '::soap::StreamBody',
        }.get(kind) or {
            'Enum': lambda: self.q + target.cls,
            'Contrato': lambda: 'std::unique_ptr<%s%s>' % (self.q, target.cls),
            'Array': lambda: self.q + target.cls,
        }[kind]()

    def item_storage(self, a):
        return self.storage(a.item_kind, a.item_target)

    def initial(self, kind):
        return {'Int': ' = 0', 'Long': ' = 0', 'Boolean': ' = false', 'Double': ' = 0'}.get(kind, '')

    def info_expr(self, kind, target):
        if kind == 'Contrato':
            return '&%s%s::info' % (self.q, target.cls)
        if kind == 'Array':
            return '&%sinfo_%s' % (self.q, target.cls)
        if kind == 'Enum':
            return '&%sinfo_%s' % (self.q, target.cls)
        return 'nullptr'

    # -- header

    def header(self):
        o = []
        w = o.append
        w('#pragma once')
        w('// Generated by tools/contractgen from the %s unit\'s descriptions. Do not edit.' % self.unit.name)
        w('#include "platform/soap/remotable.h"')
        w('#include "platform/soap/tipos.h"')
        w('')
        w('#include <QString>')
        w('#include <memory>')
        w('#include <vector>')
        w('')
        w('namespace %s {' % self.cppns)
        w('')
        w('// Enumerations: the ordinal never travels, the wire text is in the type\'s table.')
        for e in self.enums:
            w('enum class %s : int { %s };' % (e.cls, ', '.join(e.enumerators)))
            w('extern const ::soap::EnumInfo info_%s;' % e.cls)
        w('')
        for c in self.contracts:
            w('class %s;' % c.cls)
        w('')
        w('// Array types: arrays of contracts own their items.')
        for a in self.arrays:
            w('using %s = std::vector<%s>;' % (a.cls, self.item_storage(a)))
            w('extern const ::soap::ArrayInfo info_%s;' % a.cls)
        w('')
        for c in self.contracts:
            self.class_decl(c, w)
        w('} // namespace %s' % self.cppns)
        return '\n'.join(o) + '\n'

    def class_decl(self, c, w):
        arrays, singles = c.owned()
        w('// %s of namespace %s' % (c.xml, c.ns))
        w('class %s : public ::soap::TRemotable {' % c.cls)
        w('public:')
        w('    %s();' % c.cls)
        if arrays or singles:
            w('    ~%s() override;' % c.cls)
        w('    static const ::soap::ClasseInfo info;')
        w('    static const ::soap::MembroInfo membros[];')
        w('')
        for m in c.members:
            st = self.storage(m.kind, m.target)
            if m.kind in ('Contrato',):
                w('    %s%s* %s() const { return F%s.get(); }' % (self.q, m.target.cls, m.name, m.name))
                w('    void Set%s(std::unique_ptr<%s%s> valor);' % (m.name, self.q, m.target.cls))
            elif m.kind in ('Decimal', 'DateTime'):
                cls = '::soap::TXSDecimal' if m.kind == 'Decimal' else '::soap::TXSDateTime'
                w('    %s* %s() const { return F%s.get(); }' % (cls, m.name, m.name))
                w('    void Set%s(std::unique_ptr<%s> valor);' % (m.name, cls))
            elif m.kind in ('String', 'Array', 'AnyType'):
                w('    const %s& %s() const { return F%s; }' % (st, m.name, m.name))
                if m.kind == 'Array':
                    w('    void Set%s(%s valor);' % (m.name, st))
                else:
                    flag = '' if m.required else ' F%s_Specified = true;' % m.name
                    w('    void Set%s(const %s& valor) { F%s = valor;%s }' % (m.name, st, m.name, flag))
            else:
                w('    %s %s() const { return F%s; }' % (st, m.name, m.name))
                flag = '' if m.required else ' F%s_Specified = true;' % m.name
                w('    void Set%s(%s valor) { F%s = valor;%s }' % (m.name, st, m.name, flag))
            if not m.required:
                w('    bool %s_Specified() const { return F%s_Specified; }' % (m.name, m.name))
        w('')
        w('private:')
        for m in c.members:
            w('    %s F%s%s;' % (self.storage(m.kind, m.target), m.name, self.initial(m.kind)))
            if not m.required:
                w('    bool F%s_Specified = false;' % m.name)
        w('};')
        w('')
        w('// Element twin of %s: the global element of the same name.' % c.xml)
        w('class %s final : public %s {' % (c.twin, c.cls))
        w('public:')
        w('    static const ::soap::ClasseInfo info;')
        w('};')
        w('')

    # -- sources

    def class_source(self, c, w):
        q = self.q
        arrays, singles = c.owned()
        w('%s::%s() = default;' % (c.cls, c.cls))
        if arrays or singles:
            w('')
            w('// Items of the arrays of contracts first, then the single owned members,')
            w('// each in member order; the base destruction runs last.')
            w('%s::~%s()' % (c.cls, c.cls))
            w('{')
            for m in arrays:
                w('    for (auto& item : F%s)' % m.name)
                w('        item.reset();')
                w('    F%s.clear();' % m.name)
            for m in singles:
                w('    F%s.reset();' % m.name)
            w('}')
        for m in c.members:
            flag = '' if m.required else '\n    F%s_Specified = true;' % m.name
            if m.kind == 'Contrato':
                w('')
                w('void %s::Set%s(std::unique_ptr<%s%s> valor)' % (c.cls, m.name, q, m.target.cls))
                w('{\n    F%s = std::move(valor);%s\n}' % (m.name, flag))
            elif m.kind in ('Decimal', 'DateTime'):
                cls = '::soap::TXSDecimal' if m.kind == 'Decimal' else '::soap::TXSDateTime'
                w('')
                w('void %s::Set%s(std::unique_ptr<%s> valor)' % (c.cls, m.name, cls))
                w('{\n    F%s = std::move(valor);%s\n}' % (m.name, flag))
            elif m.kind == 'Array':
                w('')
                w('void %s::Set%s(%s%s valor)' % (c.cls, m.name, q, m.target.cls))
                w('{\n    F%s = std::move(valor);%s\n}' % (m.name, flag))
        w('')
        w('const ::soap::MembroInfo %s::membros[] = {' % c.cls)
        for m in c.members:
            k = m.kind
            presence = 'nullptr' if m.required else \
                '[](::soap::TRemotable& o) -> bool* { return &static_cast<%s&>(o).F%s_Specified; }' % (c.cls, m.name)
            w('    {%s, ::soap::Tipo::%s, %d, %s, %s, %s,' % (
                cstr(m.name), k, m.flags(),
                self.info_expr(k, m.target) if k == 'Contrato' else 'nullptr',
                self.info_expr(k, m.target) if k == 'Array' else 'nullptr',
                self.info_expr(k, m.target) if k == 'Enum' else 'nullptr'))
            w('     [](::soap::TRemotable& o) -> void* { return &static_cast<%s&>(o).F%s; },' % (c.cls, m.name))
            w('     %s},' % presence)
        w('};')
        w('')
        self.class_info(c, c.cls, 'nullptr', w)
        self.class_info(c, c.twin, '&%s::info' % c.cls, w)
        w('')

    def class_info(self, c, cls, contract, w):
        w('constinit const ::soap::ClasseInfo %s::info = {%s, %s, %s, %s::membros, %d,' % (
            cls, cstr(cls), cstr(c.xml), self.ns_expr(c.ns), c.cls, len(c.members)))
        w('    &::soap::OperacoesClasse<%s>::criar, &::soap::OperacoesClasse<%s>::obter,' % (cls, cls))
        w('    &::soap::OperacoesClasse<%s>::atribuir, %s};' % (cls, contract))

    def array_source(self, a, w):
        w('constinit const ::soap::ArrayInfo info_%s = {%s, %s, %s, ::soap::Tipo::%s, %s, %s, %s,' % (
            a.cls, cstr(a.cls), cstr(a.xml), self.ns_expr(a.ns), a.item_kind,
            self.info_expr(a.item_kind, a.item_target) if a.item_kind == 'Contrato' else 'nullptr',
            self.info_expr(a.item_kind, a.item_target) if a.item_kind == 'Enum' else 'nullptr',
            cstr(a.item_name)))
        ops = '::soap::OperacoesArray<%s>' % a.cls
        w('    &%s::tamanho, &%s::item, &%s::acrescentar, &%s::removerUltimo, &%s::limpar};' % ((ops,) * 5))

    def enum_source(self, e, w):
        w('namespace {')
        w('constexpr const char* valores_%s[] = {%s};' % (e.cls, ', '.join(cstr(v) for v in e.values)))
        w('}')
        w('constinit const ::soap::EnumInfo info_%s = {%s, %s, %s, valores_%s, %d,' % (
            e.cls, cstr(e.cls), cstr(e.xml), self.ns_expr(e.ns), e.cls, len(e.values)))
        w('    &::soap::OperacoesEnum<%s>::ler, &::soap::OperacoesEnum<%s>::gravar};' % (e.cls, e.cls))

    def sources(self, parts):
        """The types' sources split into `parts` files of about equal size."""
        chunks = [[] for _ in range(parts)]
        weights = [0] * parts
        items = [(len(c.members) + 4, 'c', c) for c in self.contracts]
        items.sort(key=lambda x: -x[0])
        for weight, kind, t in items:
            i = weights.index(min(weights))
            chunks[i].append(t)
            weights[i] += weight
        outs = []
        for n, chunk in enumerate(chunks):
            o = []
            w = o.append
            w('// Generated by tools/contractgen. Do not edit.')
            w('#include "%s_tipos.h"' % self.unit.name)
            w('')
            w('namespace %s {' % self.cppns)
            w('')
            if n == 0:
                for e in self.enums:
                    self.enum_source(e, w)
                for a in self.arrays:
                    self.array_source(a, w)
                w('')
            for c in sorted(chunk, key=lambda c: self.types.index(c)):
                self.class_source(c, w)
            w('} // namespace %s' % self.cppns)
            outs.append('\n'.join(o) + '\n')
        return outs

    # -- interface proxy

    def param_decl(self, p):
        k, t = p.kind, p.target
        if k == 'String':
            return 'const QString& %s' % p.name
        if k in ('Int', 'Long', 'Boolean', 'Double'):
            base = {'Int': 'qint32', 'Long': 'qint64', 'Boolean': 'bool', 'Double': 'double'}[k]
            return ('std::optional<%s> %s' if p.nullable else '%s %s') % (base, p.name)
        if k == 'Decimal':
            return 'const ::soap::TXSDecimal* %s' % p.name
        if k == 'DateTime':
            return 'const ::soap::TXSDateTime* %s' % p.name
        if k == 'Contrato':
            return 'const %s%s* %s' % (self.q, t.cls, p.name)
        if k == 'Array':
            return 'const %s%s& %s' % (self.q, t.cls, p.name)
        if k == 'Enum':
            return '%s%s %s' % (self.q, t.cls, p.name)
        if k == 'StreamBody':
            return 'const ::soap::StreamBody* %s' % p.name
        if k == 'AnyType':
            raise DescError('%s: anyType parameters are not supported' % p.where)
        raise DescError('%s: unsupported parameter kind' % p.where)

    def param_arg(self, p):
        k, t, n = p.kind, p.target, cstr(p.name)
        if k == 'String':
            return '::soap::Argumento::string(QStringLiteral(%s), %s)' % (n, p.name)
        if k == 'Int':
            return ('::soap::Argumento::inteiroNulavel(QStringLiteral(%s), %s)' if p.nullable
                    else '::soap::Argumento::inteiro(QStringLiteral(%s), %s)') % (n, p.name)
        if k == 'Long':
            return '::soap::Argumento::longo(QStringLiteral(%s), %s)' % (n, p.name)
        if k == 'Boolean':
            return ('::soap::Argumento::booleanoNulavel(QStringLiteral(%s), %s)' if p.nullable
                    else '::soap::Argumento::booleanoDe(QStringLiteral(%s), %s)') % (n, p.name)
        if k == 'Double':
            return '::soap::Argumento::duploDe(QStringLiteral(%s), %s)' % (n, p.name)
        if k == 'Decimal':
            return '::soap::Argumento::decimal(QStringLiteral(%s), %s)' % (n, p.name)
        if k == 'DateTime':
            return '::soap::Argumento::dataHora(QStringLiteral(%s), %s)' % (n, p.name)
        if k == 'Contrato':
            return '::soap::Argumento::contrato(QStringLiteral(%s), %s, %s%s::info)' % (n, p.name, self.q, t.cls)
        if k == 'Array':
            return '::soap::Argumento::arrayDe(QStringLiteral(%s), &%s, %sinfo_%s)' % (n, p.name, self.q, t.cls)
        if k == 'Enum':
            return '::soap::Argumento::enumeracaoDe(QStringLiteral(%s), static_cast<int>(%s), %sinfo_%s)' % (
                n, p.name, self.q, t.cls)
        if k == 'StreamBody':
            return '::soap::Argumento::corpo(QStringLiteral(%s), %s)' % (n, p.name)
        raise DescError('%s: unsupported parameter kind' % p.where)

    def service_header(self):
        i = self.iface
        o = []
        w = o.append
        w('#pragma once')
        w('// Generated by tools/contractgen: the typed proxy of %s. Do not edit.' % i.name)
        w('#include "%s_tipos.h"' % self.unit.name)
        w('#include "platform/soap/http_rio.h"')
        w('')
        w('#include <memory>')
        w('#include <optional>')
        w('')
        w('namespace %s {' % self.cppns)
        w('')
        w('// %s, GUID %s. Every operation answers with a result envelope owned by the' % (i.name, i.guid))
        w('// caller; a null pointer means the answer carried no envelope (its return')
        w('// element was absent or nil). Objects passed in stay with the caller.')
        w('class %s {' % i.name)
        w('public:')
        w('    virtual ~%s() = default;' % i.name)
        for op in i.ops:
            w('    [[nodiscard]] virtual std::unique_ptr<%s%s> %s(%s) = 0;' % (
                self.q, op.result.cls, op.name, ', '.join(self.param_decl(p) for p in op.params)))
        w('};')
        w('')
        w('// The client of %s over the SOAP runtime\'s HTTP transport.' % i.name)
        w('class %sProxy final : public %s {' % (i.name, i.name))
        w('public:')
        w('    explicit %sProxy(const QString& endereco) : m_rio(endereco) {}' % i.name)
        w('    ::soap::HttpRIO& rio() { return m_rio; }')
        for op in i.ops:
            w('    std::unique_ptr<%s%s> %s(%s) override;' % (
                self.q, op.result.cls, op.name, ', '.join(self.param_decl(p) for p in op.params)))
        w('')
        w('private:')
        w('    ::soap::HttpRIO m_rio;')
        w('};')
        w('')
        endpoint = self.unit.settings.get('endpoint')
        w('// A client of %s at the given endpoint; with none, at the endpoint set as' % i.name)
        w('// %s/%s in roteirizacao.ini. Raises rot::Erro when neither is given.' % (self.unit.settings['settings'], endpoint))
        w('std::unique_ptr<%sProxy> Get%s(const QString& endereco = {});' % (i.name, i.name))
        w('')
        w('} // namespace %s' % self.cppns)
        return '\n'.join(o) + '\n'

    def service_source(self):
        i = self.iface
        o = []
        w = o.append
        w('// Generated by tools/contractgen. Do not edit.')
        w('#include "%s_servico.h"' % self.unit.name)
        w('')
        w('#include "platform/core/errors.h"')
        w('#include "platform/soap/configuracao.h"')
        w('')
        w('namespace %s {' % self.cppns)
        w('')
        for op in i.ops:
            w('std::unique_ptr<%s%s> %sProxy::%s(%s)' % (
                self.q, op.result.cls, i.name, op.name, ', '.join(self.param_decl(p) for p in op.params)))
            w('{')
            w('    std::vector<::soap::Argumento> argumentos;')
            if op.params:
                w('    argumentos.reserve(%d);' % len(op.params))
            for p in op.params:
                w('    argumentos.push_back(%s);' % self.param_arg(p))
            w('    std::unique_ptr<::soap::TRemotable> r = m_rio.invocar(QStringLiteral(%s), QStringLiteral(%s), argumentos, %s::info);'
              % (cstr(i.name), cstr(op.name), op.result.cls))
            w('    return std::unique_ptr<%s>(static_cast<%s*>(r.release()));' % (op.result.cls, op.result.cls))
            w('}')
            w('')
        key = '%s/%s' % (self.unit.settings['settings'], self.unit.settings.get('endpoint'))
        w('std::unique_ptr<%sProxy> Get%s(const QString& endereco)' % (i.name, i.name))
        w('{')
        w('    QString url = endereco;')
        w('    if (url.isEmpty())')
        w('        url = ::soap::valorConfiguracao(QStringLiteral(%s));' % cstr(key))
        w('    if (url.isEmpty())')
        w('        throw ::rot::Erro(QStringLiteral("O endere\\u00e7o do servi\\u00e7o %s n\\u00e3o est\\u00e1 configurado (%s em roteirizacao.ini)."));'
          % (i.name, key))
        w('    return std::make_unique<%sProxy>(url);' % i.name)
        w('}')
        w('')
        w('} // namespace %s' % self.cppns)
        return '\n'.join(o) + '\n'

    # -- registration

    def registration(self):
        i = self.iface
        reg = self.unit.settings['register']
        o = []
        w = o.append
        w('// Generated by tools/contractgen: registration of the %s unit. Do not edit.' % self.unit.name)
        w('#include "%s_servico.h"' % self.unit.name)
        w('#include "platform/soap/registros.h"')
        w('')
        w('namespace %s {' % self.cppns)
        w('')
        w('namespace {')
        w('')
        w('void registraInterface()')
        w('{')
        w('    auto& r = ::soap::InvRegistry();')
        w('    const QString i = QStringLiteral(%s);' % cstr(i.name))
        w('    r.RegisterInterface(i, ::soap::Namespace{%s, ""}, QStringLiteral(%s));' % (cstr(self.root_service), cstr(i.encoding)))
        if i.action:
            w('    r.RegisterDefaultSOAPAction(i, ::soap::Namespace{%s, %s});' % (cstr(self.root_service), cstr(i.action)))
        w('    r.RegisterInvokeOptions(i, %s);' % ('::soap::ioDocument' if i.style == 'document' else '::soap::ioDefault'))
        for op in i.ops:
            w('    r.RegisterMethodInfo(i, QStringLiteral(%s), {}, ::soap::OpcoesMetodo{QStringLiteral(%s)}, %d);'
              % (cstr(op.name), cstr(op.return_name), OPTIONAL | NILLABLE))
            for p in op.params:
                entry = self.param_entry(p)
                if entry is None:
                    continue
                ns, item, flags = entry
                opts = '::soap::OpcoesParametro{%s, %s%s}' % (
                    ns if ns else 'std::nullopt', 'QStringLiteral(%s)' % cstr(item) if item else 'QString()',
                    ', ::soap::Qualificacao::Tipo' if 'qualified' in p.marks else '')
                w('    r.RegisterParamInfo(i, QStringLiteral(%s), QStringLiteral(%s), {}, %s, %d);'
                  % (cstr(op.name), cstr(p.name), opts, flags))
            w('    r.RegisterParamInfo(i, QStringLiteral(%s), QStringLiteral(%s), {}, ::soap::OpcoesParametro{%s, QString()}, %d);'
              % (cstr(op.name), cstr(op.return_name), self.ns_expr(op.result.ns), NILLABLE))
        w('}')
        w('')
        w('void registraEnumeracoes()')
        w('{')
        w('    auto& r = ::soap::RemClassRegistry();')
        for e in self.enums:
            w('    r.RegisterXSInfo(info_%s, %s, QStringLiteral(%s)%s);' % (
                e.cls, self.ns_expr(e.ns), cstr(e.cls), ', QStringLiteral(%s)' % cstr(e.xml) if e.cls != e.xml else ''))
        w('}')
        w('')
        w('void registraArrays()')
        w('{')
        w('    auto& r = ::soap::RemClassRegistry();')
        for a in self.arrays:
            w('    r.RegisterXSInfo(info_%s, %s, QStringLiteral(%s)%s);' % (
                a.cls, self.ns_expr(a.ns), cstr(a.cls), ', QStringLiteral(%s)' % cstr(a.xml) if a.cls != a.xml else ''))
        w('}')
        w('')
        w('// Each contract, then the item names of its array members in member order,')
        w('// then its element twin.')
        w('void registraClasses()')
        w('{')
        w('    auto& r = ::soap::RemClassRegistry();')
        for c in self.contracts:
            ns = self.ns_expr(c.ns)
            w('    r.RegisterXSClass(%s::info, %s, QStringLiteral(%s)%s);' % (
                c.cls, ns, cstr(c.cls), ', QStringLiteral(%s)' % cstr(c.xml) if c.cls != c.xml else ''))
            for m in c.members:
                if m.kind == 'Array':
                    w('    r.RegisterExternalPropName(%s::info, QStringLiteral(%s), QStringLiteral(%s));' % (
                        c.cls, cstr(m.name), cstr('[ArrayItemName="%s"]' % m.target.item_name)))
            w('    r.RegisterXSClass(%s::info, %s, QStringLiteral(%s)%s);' % (
                c.twin, ns, cstr(c.twin), ', QStringLiteral(%s)' % cstr(c.xml) if c.twin != c.xml else ''))
        w('}')
        w('')
        w('} // namespace')
        w('')
        w('void %s()' % reg)
        w('{')
        w('    // Once per load: a second call finds the unit registered.')
        w('    static bool registrada = false;')
        w('    if (registrada)')
        w('        return;')
        w('    registrada = true;')
        w('    registraInterface();')
        w('    registraEnumeracoes();')
        w('    registraArrays();')
        w('    registraClasses();')
        w('}')
        w('')
        w('} // namespace %s' % self.cppns)
        return '\n'.join(o) + '\n'

    def param_entry(self, p):
        """(namespace, item name, flags) of a parameter's entry, or None when it has none."""
        k, t = p.kind, p.target
        if k in ('Int', 'Long', 'Boolean', 'Double', 'Decimal', 'DateTime'):
            return (None, None, NILLABLE) if p.nullable else None
        if k == 'String':
            return (None, None, NILLABLE)
        if k == 'Contrato':
            return (self.ns_expr(t.ns), None, NILLABLE)
        if k == 'Array':
            return (self.ns_expr(t.ns), t.item_name, NILLABLE)
        if k == 'Enum':
            return (self.ns_expr(t.ns), None, 0)
        if k == 'StreamBody':
            return (self.ns_expr('Message'), None, 0)
        raise DescError('%s: unsupported parameter kind' % p.where)


def write_file(path, text):
    with open(path, 'w', encoding='utf-8') as f:
        f.write(text)


def main(argv):
    ap = argparse.ArgumentParser(description=__doc__)
    ap.add_argument('--unit', required=True, help='name of the unit to generate')
    ap.add_argument('--out', required=True, help='output folder')
    ap.add_argument('--parts', type=int, default=4, help='number of type source files')
    ap.add_argument('--summary', action='store_true', help='print the unit\'s counts')
    ap.add_argument('files', nargs='+')
    args = ap.parse_args(argv)
    cat = Catalogue()
    try:
        for path in args.files:
            cat.parse(path)
        cat.resolve()
        units = [u for u in cat.units if u.name == args.unit]
        if len(units) != 1:
            raise DescError('unit %s is not declared exactly once' % args.unit)
        unit = units[0]
        for key in ('cpp-namespace', 'register', 'interface', 'settings'):
            if key not in unit.settings:
                raise DescError('%s: unit %s lacks "%s"' % (unit.where, unit.name, key))
        for ref, opts, where in unit.renames:
            _, t = cat.lookup(ref, where)
            if 'class' in opts:
                t.cls = opts['class']
            if 'twin' in opts:
                if not isinstance(t, Contract):
                    raise DescError('%s: only a contract has a twin' % where)
                t.twin = opts['twin']
        iface = cat.interfaces.get(unit.settings['interface'])
        if iface is None:
            raise DescError('%s: interface %s is not described' % (unit.where, unit.settings['interface']))
        types = reachable(cat, iface)
        gen = Generator(cat, unit, iface, types)
    except DescError as e:
        print('contractgen: %s' % e, file=sys.stderr)
        return 1
    os.makedirs(args.out, exist_ok=True)
    name = unit.name
    write_file(os.path.join(args.out, name + '_tipos.h'), gen.header())
    for n, text in enumerate(gen.sources(args.parts)):
        write_file(os.path.join(args.out, '%s_tipos_%d.cpp' % (name, n)), text)
    write_file(os.path.join(args.out, name + '_servico.h'), gen.service_header())
    write_file(os.path.join(args.out, name + '_servico.cpp'), gen.service_source())
    write_file(os.path.join(args.out, name + '_registro.cpp'), gen.registration())
    if args.summary:
        members = sum(len(c.members) for c in gen.contracts)
        print('%s: %d operations, %d contracts (%d members), %d arrays, %d enumerations' % (
            name, len(iface.ops), len(gen.contracts), members, len(gen.arrays), len(gen.enums)))
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1:]))
