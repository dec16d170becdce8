"""C++ of a catalogue: every type once, one header and one source per part.

<c>_declaracoes.h  enumerations, array types, forward declarations of the
                   classes and the runtime descriptions (info_<Class>) of all;
<c>_<part>.h       the contract classes and element twins of one part;
<c>_<part>.cpp     their constructors, destructors, setters and member tables,
                   and the descriptions of the part's arrays and enumerations;
<c>_tipos.h        every part header.
"""
from emit_comum import Cpp, cstr, generated_notice, join, ns_expr
from model import ArrayType, Contract, EnumType, SimpleType


def bases_first(contracts):
    """The contracts in declaration order, except that a base comes before what derives from it."""
    out, placed = [], set()

    def place(c):
        if id(c) in placed:
            return
        if c.parent in contracts:
            place(c.parent)
        placed.add(id(c))
        out.append(c)

    for c in contracts:
        place(c)
    return out


class CatalogueEmitter:
    def __init__(self, view):
        self.view = view
        self.name = view.name
        self.cpp = Cpp(view.cppns, lambda t: t.cls)
        # Records others derive from keep their fields where the derived
        # records' member tables reach them.
        self.parents = {id(c.parent) for c in view.types if isinstance(c, Contract) and c.parent}

    def ns(self, t):
        return ns_expr(t.ns, self.view.group)

    def files(self):
        """{file name: text} of everything the catalogue generates."""
        out = {'%s_declaracoes.h' % self.name: self.declarations(),
               '%s_tipos.h' % self.name: self.umbrella()}
        for part in self.view.parts:
            out['%s_%s.h' % (self.name, part)] = self.part_header(part)
            out['%s_%s.cpp' % (self.name, part)] = self.part_source(part)
        return out

    # -- declarations

    def declarations(self):
        v = self.view
        o = []
        w = o.append
        w('#pragma once')
        w(generated_notice('declarations of the %s catalogue' % self.name))
        w('// Every type of the catalogue and its description for the SOAP runtime; the')
        w('// contract classes themselves are in the part headers.')
        w('#include "platform/soap/remotable.h"')
        w('#include "platform/soap/tipos.h"')
        w('')
        w('#include <QString>')
        w('#include <memory>')
        w('#include <vector>')
        w('')
        w('namespace %s {' % v.cppns)
        w('')
        w('// Enumerations: the ordinal never travels, the wire text is in the type\'s table.')
        for e in v.types:
            if isinstance(e, EnumType):
                w('enum class %s : int { %s };' % (e.cls, ', '.join(e.enumerators)))
                w('extern const ::soap::EnumInfo info_%s;' % e.cls)
        w('')
        w('// Contract classes and their element twins.')
        for c in v.types:
            if isinstance(c, Contract):
                w('class %s;' % c.cls)
                if c.twin:
                    w('class %s;' % c.twin)
                w('extern const ::soap::ClasseInfo info_%s;' % c.cls)
                if c.twin:
                    w('extern const ::soap::ClasseInfo info_%s;' % c.twin)
        w('')
        w('// Array types: arrays of contracts own their items.')
        for a in v.types:
            if isinstance(a, ArrayType):
                w('using %s = std::vector<%s>;' % (a.cls, self.cpp.storage(a.item_kind, a.item_target)))
                w('extern const ::soap::ArrayInfo info_%s;' % a.cls)
        simples = [t for t in v.types if isinstance(t, SimpleType)]
        if simples:
            w('')
            w('// Named simple types: their values are held as their kind\'s.')
            for t in simples:
                w('extern const ::soap::TipoNomeadoInfo info_%s;' % t.cls)
        w('')
        w('} // namespace %s' % v.cppns)
        return join(o)

    def umbrella(self):
        o = ['#pragma once', generated_notice('every type of the %s catalogue' % self.name)]
        o += ['#include "%s_%s.h"' % (self.name, part) for part in self.view.parts]
        return join(o)

    # -- part header

    def part_header(self, part):
        v = self.view
        o = []
        w = o.append
        w('#pragma once')
        w(generated_notice('the contracts of part %s of the %s catalogue' % (part, self.name)))
        w('#include "%s_declaracoes.h"' % self.name)
        for dep in v.header_deps(part):
            w('#include "%s_%s.h"' % (self.name, dep))
        contracts = bases_first(v.contracts_of(part))
        if contracts:
            w('')
            w('namespace %s {' % v.cppns)
            w('')
            for c in contracts:
                self.class_decl(c, w)
            w('} // namespace %s' % v.cppns)
        return join(o)

    def class_decl(self, c, w):
        cpp = self.cpp
        arrays, singles = c.owned()
        w('// %s of namespace %s' % (c.xml, c.ns))
        if c.parent:
            w('// Derives from %s: its members come first on the wire, in its namespace.' % c.parent.xml)
        w('class %s : public %s {' % (c.cls, c.parent.cls if c.parent else '::soap::TRemotable'))
        w('public:')
        w('    %s();' % c.cls)
        if arrays or singles:
            w('    ~%s() override;' % c.cls)
        w('    static constexpr const ::soap::ClasseInfo& info = info_%s;' % c.cls)
        w('    static const ::soap::MembroInfo membros[];')
        w('')
        for m in c.members:
            st = cpp.storage(m.kind, m.target)
            flag = ' F%s_Specified = true;' % m.name if m.flagged else ''
            if m.kind == 'Contrato':
                w('    %s* %s() const { return F%s.get(); }' % (cpp.name(m.target), m.name, m.name))
                w('    void Set%s(%s valor);' % (m.name, st))
            elif m.kind in ('Decimal', 'DateTime', 'Xml'):
                cls = {'Decimal': '::soap::TXSDecimal', 'DateTime': '::soap::TXSDateTime', 'Xml': '::soap::TXMLData'}[m.kind]
                w('    %s* %s() const { return F%s.get(); }' % (cls, m.name, m.name))
                w('    void Set%s(%s valor);' % (m.name, st))
            elif m.kind == 'Array':
                w('    const %s& %s() const { return F%s; }' % (st, m.name, m.name))
                w('    void Set%s(%s valor);' % (m.name, st))
            elif m.kind in ('String', 'AnyType'):
                w('    const %s& %s() const { return F%s; }' % (st, m.name, m.name))
                w('    void Set%s(const %s& valor) { F%s = valor;%s }' % (m.name, st, m.name, flag))
            else:
                w('    %s %s() const { return F%s; }' % (st, m.name, m.name))
                w('    void Set%s(%s valor) { F%s = valor;%s }' % (m.name, st, m.name, flag))
            if m.flagged:
                w('    bool %s_Specified() const { return F%s_Specified; }' % (m.name, m.name))
        w('')
        w('protected:' if id(c) in self.parents else 'private:')
        # An enumeration starts at its first value, as the other scalars at 0.
        initial = {'Int': ' = 0', 'Long': ' = 0', 'Boolean': ' = false', 'Double': ' = 0', 'Short': ' = 0',
                   'Byte': ' = 0', 'UnsignedByte': ' = 0', 'Enum': '{}'}
        for m in c.members:
            w('    %s F%s%s;' % (cpp.storage(m.kind, m.target), m.name, initial.get(m.kind, '')))
            if m.flagged:
                w('    bool F%s_Specified = false;' % m.name)
        w('};')
        w('')
        if not c.twin:
            return
        w('// Element twin of %s: the global element of the same name.' % c.xml)
        w('class %s final : public %s {' % (c.twin, c.cls))
        w('public:')
        w('    static constexpr const ::soap::ClasseInfo& info = info_%s;' % c.twin)
        w('};')
        w('')

    # -- part source

    def part_source(self, part):
        v = self.view
        types = v.types_of(part)
        o = []
        w = o.append
        w(generated_notice('part %s of the %s catalogue' % (part, self.name)))
        if not types:
            w('// The part declares no type.')
            return join(o)
        w('#include "%s_%s.h"' % (self.name, part))
        for dep in v.part_deps(part):
            w('#include "%s_%s.h"' % (self.name, dep))
        w('')
        w('namespace %s {' % v.cppns)
        w('')
        for t in types:
            if isinstance(t, EnumType):
                self.enum_source(t, w)
        for t in types:
            if isinstance(t, ArrayType):
                self.array_source(t, w)
        for t in types:
            if isinstance(t, SimpleType):
                w('constinit const ::soap::TipoNomeadoInfo info_%s = {%s, %s, %s, ::soap::Tipo::%s};' % (
                    t.cls, cstr(t.cls), cstr(t.xml), self.ns(t), t.base_kind))
        w('')
        for t in types:
            if isinstance(t, Contract):
                self.class_source(t, w)
        w('} // namespace %s' % v.cppns)
        return join(o)

    def enum_source(self, e, w):
        w('namespace {')
        w('constexpr const char* valores_%s[] = {%s};' % (e.cls, ', '.join(cstr(x) for x in e.values)))
        w('}')
        w('constinit const ::soap::EnumInfo info_%s = {%s, %s, %s, valores_%s, %d,' % (
            e.cls, cstr(e.cls), cstr(e.xml), self.ns(e), e.cls, len(e.values)))
        w('    &::soap::OperacoesEnum<%s>::ler, &::soap::OperacoesEnum<%s>::gravar};' % (e.cls, e.cls))

    def array_source(self, a, w):
        cpp = self.cpp
        w('constinit const ::soap::ArrayInfo info_%s = {%s, %s, %s, ::soap::Tipo::%s, %s, %s, %s,' % (
            a.cls, cstr(a.cls), cstr(a.xml), self.ns(a), a.item_kind,
            cpp.info_ptr(a.item_kind, a.item_target, 'Contrato'),
            cpp.info_ptr(a.item_kind, a.item_target, 'Enum'),
            cstr(a.item_name)))
        ops = '::soap::OperacoesArray<%s>' % a.cls
        w('    &%s::tamanho, &%s::item, &%s::acrescentar, &%s::removerUltimo, &%s::limpar,' % ((ops,) * 5))
        w('    &%s::criar, &%s::destruir, &%s::mover};' % ((ops,) * 3))

    def class_source(self, c, w):
        cpp = self.cpp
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
            if m.kind in ('Contrato', 'Decimal', 'DateTime', 'Xml', 'Array'):
                flag = '\n    F%s_Specified = true;' % m.name if m.flagged else ''
                w('')
                w('void %s::Set%s(%s valor)' % (c.cls, m.name, cpp.storage(m.kind, m.target)))
                w('{\n    F%s = std::move(valor);%s\n}' % (m.name, flag))
        w('')
        w('const ::soap::MembroInfo %s::membros[] = {' % c.cls)
        for m, declaring in c.all_members():
            k = m.kind
            presence = 'nullptr' if not m.flagged else \
                '[](::soap::TRemotable& o) -> bool* { return &static_cast<%s&>(o).F%s_Specified; }' % (c.cls, m.name)
            w('    {%s, ::soap::Tipo::%s, %d, %s, %s, %s,' % (
                cstr(m.name), k, m.flags(), cpp.info_ptr(k, m.target, 'Contrato'),
                cpp.info_ptr(k, m.target, 'Array'), cpp.info_ptr(k, m.target, 'Enum')))
            w('     [](::soap::TRemotable& o) -> void* { return &static_cast<%s&>(o).F%s; },' % (c.cls, m.name))
            if declaring is c:
                w('     %s},' % presence)
            else:
                w('     %s, &info_%s},' % (presence, declaring.cls))
        w('};')
        w('')
        self.class_info(c, c.cls, 'nullptr', w)
        if c.twin:
            self.class_info(c, c.twin, '&info_%s' % c.cls, w)
        w('')

    def class_info(self, c, cls, contract, w):
        w('constinit const ::soap::ClasseInfo info_%s = {%s, %s, %s, %s::membros, %d,' % (
            cls, cstr(cls), cstr(c.xml), self.ns(c), c.cls, len(c.all_members())))
        w('    &::soap::OperacoesClasse<%s>::criar, &::soap::OperacoesClasse<%s>::obter,' % (cls, cls))
        w('    &::soap::OperacoesClasse<%s>::atribuir, %s};' % (cls, contract))
