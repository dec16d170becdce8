"""C++ of a contract unit over its catalogue.

<u>_nomes.h     the unit's names for the catalogue types it reaches (aliases);
<u>_tipos.h     those names and the part headers of the types;
<u>_interface.h the abstract interface, its proxy and Get<Interface>();
<u>_servico.h   the interface and every type the unit reaches (what callers include);
<u>_servico.cpp the proxy's operations;
<u>_registro.h  the registration routine;
<u>_registro.cpp the unit's registrations as constant tables.
"""
from emit_comum import Cpp, cstr, generated_notice, join, ns_expr, qstr, service_ns
from model import NILLABLE, ArrayType, Contract, DescError, EnumType, SimpleType, ident


def table(w, decl, rows):
    """A constant table; an empty one as an empty span (C++ has no empty arrays)."""
    if not rows:
        w('constexpr std::span<const %s> %s{};' % tuple(decl.split(' ', 1)))
        return
    w('constexpr %s[] = {' % decl)
    for r in rows:
        w('    %s,' % r)
    w('};')


SIMPLE_CPP = {'String': 'QString', 'Int': 'qint32', 'Long': 'qint64', 'Boolean': 'bool', 'Double': 'double',
              'Short': 'qint16', 'Byte': 'qint8', 'UnsignedByte': 'quint8'}
# Argumento factories of the simple kinds (the nullable ones where the kind has one).
SIMPLE_ARG = {'String': 'string', 'Int': 'inteiro', 'Long': 'longo', 'Boolean': 'booleanoDe', 'Double': 'duploDe',
              'Short': 'curto', 'Byte': 'byte', 'UnsignedByte': 'byteSemSinal'}
NULLABLE_ARG = {'Int': 'inteiroNulavel', 'Boolean': 'booleanoNulavel'}


class UnitEmitter:
    def __init__(self, view):
        self.view = view
        self.name = view.name
        self.cat = view.catalogue
        if view.cppns == self.cat.cppns:
            raise DescError('%s: unit %s needs a C++ namespace of its own, not the catalogue\'s %s'
                            % (view.unit.where, view.name, view.cppns))
        self.cpp = Cpp(view.cppns, view.cls)          # the unit's names
        self.cat_cpp = Cpp(self.cat.cppns, lambda t: t.cls)

    def files(self):
        n = self.name
        return {n + '_nomes.h': self.names_header(), n + '_tipos.h': self.types_header(),
                n + '_interface.h': self.interface_header(), n + '_servico.h': self.service_header(),
                n + '_servico.cpp': self.service_source(),
                n + '_registro.h': self.registration_header(), n + '_registro.cpp': self.registration()}

    def ns(self, path):
        return ns_expr(path, self.cat.group)

    # -- names

    def names_header(self):
        v = self.view
        o = []
        w = o.append
        w('#pragma once')
        w(generated_notice('the %s unit\'s names for the types of the %s catalogue it reaches' % (self.name, self.cat.name)))
        w('#include "%s_declaracoes.h"' % self.cat.name)
        w('')
        w('namespace %s {' % v.cppns)
        w('')
        for t in v.types:
            own = self.cat_cpp.name(t)
            if isinstance(t, SimpleType):
                w('inline constexpr const ::soap::TipoNomeadoInfo& info_%s = %s;' % (v.cls(t), self.cat_cpp.info(t)))
                continue
            w('using %s = %s;' % (v.cls(t), own))
            if isinstance(t, Contract):
                if t.twin:
                    w('using %s = %s;' % (v.twin(t), self.cat_cpp.q + t.twin))
            else:
                kind = 'ArrayInfo' if isinstance(t, ArrayType) else 'EnumInfo'
                w('inline constexpr const ::soap::%s& info_%s = %s;' % (kind, v.cls(t), self.cat_cpp.info(t)))
        w('')
        w('} // namespace %s' % v.cppns)
        return join(o)

    def types_header(self):
        o = ['#pragma once', generated_notice('the types of the %s unit' % self.name),
             '#include "%s_nomes.h"' % self.name]
        o += ['#include "%s_%s.h"' % (self.cat.name, part) for part, _ in self.view.parts()]
        return join(o)

    # -- interface proxy

    def value_type(self, kind, target, where):
        """The C++ type that holds a value of a kind (a parameter's variable, a result)."""
        if kind in SIMPLE_CPP:
            return SIMPLE_CPP[kind]
        if kind == 'Decimal':
            return 'std::unique_ptr<::soap::TXSDecimal>'
        if kind == 'DateTime':
            return 'std::unique_ptr<::soap::TXSDateTime>'
        if kind == 'Contrato':
            return 'std::unique_ptr<%s>' % self.cpp.name(target)
        if kind in ('Array', 'Enum'):
            return self.cpp.name(target)
        if kind == 'AnyType':
            return '::soap::AnyType'
        if kind == 'StreamBody':
            return '::soap::StreamBody'
        raise DescError('%s: unsupported kind %s' % (where, kind))

    def param_decl(self, p):
        k, t, cpp = p.kind, p.target, self.cpp
        if p.direction != 'in':
            # In-out and out values come back into the caller's variable.
            return '%s& %s' % (self.value_type(k, t, p.where), p.name)
        if k == 'String':
            return 'const QString& %s' % p.name
        if k in SIMPLE_CPP:
            return ('std::optional<%s> %s' if p.nullable else '%s %s') % (SIMPLE_CPP[k], p.name)
        if k == 'Decimal':
            return 'const ::soap::TXSDecimal* %s' % p.name
        if k == 'DateTime':
            return 'const ::soap::TXSDateTime* %s' % p.name
        if k == 'Contrato':
            return 'const %s* %s' % (cpp.name(t), p.name)
        if k == 'Array':
            return 'const %s& %s' % (cpp.name(t), p.name)
        if k == 'Enum':
            return '%s %s' % (cpp.name(t), p.name)
        if k == 'StreamBody':
            return 'const ::soap::StreamBody* %s' % p.name
        if k == 'AnyType':
            return 'const ::soap::AnyType& %s' % p.name
        raise DescError('%s: unsupported parameter kind' % p.where)

    def param_arg(self, p):
        k, t, n, cpp = p.kind, p.target, qstr(p.name), self.cpp
        if p.direction == 'out':
            extra = ''
            if k == 'Contrato':
                extra = ', &%s::info' % cpp.name(t)
            elif k == 'Enum':
                extra = ', nullptr, &%s' % cpp.info(t)
            arg = '::soap::Argumento::saida(%s, ::soap::Tipo::%s, &%s%s)' % (n, k, p.name, extra)
        else:
            value = p.name
            if p.direction == 'in-out' and k in ('Decimal', 'DateTime', 'Contrato'):
                value = p.name + '.get()'
            elif p.direction == 'in-out' and k in ('StreamBody', 'AnyType'):
                value = '&' + p.name
            if k in NULLABLE_ARG and p.nullable:
                arg = '::soap::Argumento::%s(%s, %s)' % (NULLABLE_ARG[k], n, value)
            elif k in SIMPLE_ARG:
                arg = '::soap::Argumento::%s(%s, %s)' % (SIMPLE_ARG[k], n, value)
            elif k == 'Decimal':
                arg = '::soap::Argumento::decimal(%s, %s)' % (n, value)
            elif k == 'DateTime':
                arg = '::soap::Argumento::dataHora(%s, %s)' % (n, value)
            elif k == 'Contrato':
                arg = '::soap::Argumento::contrato(%s, %s, %s::info)' % (n, value, cpp.name(t))
            elif k == 'Array':
                arg = '::soap::Argumento::arrayDe(%s, &%s, %s)' % (n, value, cpp.info(t))
            elif k == 'Enum':
                arg = '::soap::Argumento::enumeracaoDe(%s, static_cast<int>(%s), %s)' % (n, value, cpp.info(t))
            elif k == 'StreamBody':
                arg = '::soap::Argumento::corpo(%s, %s)' % (n, value)
            elif k == 'AnyType':
                arg = '::soap::Argumento::variante(%s, %s)' % (n, value if value.startswith('&') else '&' + value)
            else:
                raise DescError('%s: unsupported parameter kind' % p.where)
            if p.direction == 'in-out':
                arg += '.entradaSaida(&%s)' % p.name
        if isinstance(t, SimpleType):
            arg += '.comTipoNomeado(%s)' % cpp.info(t)
        if p.secret:
            arg += '.comSigilo()'
        return arg

    def signature(self, op):
        return ', '.join(self.param_decl(p) for p in op.params)

    def result_type(self, op):
        if op.result_kind is None:
            return 'void'
        return self.value_type(op.result_kind, op.result, op.where)

    def service_header(self):
        what = 'interfaces' if len(self.view.ifaces) > 1 else 'interface'
        return join(['#pragma once', generated_notice('the %s unit: its %s and types' % (self.name, what)),
                     '#include "%s_interface.h"' % self.name, '#include "%s_tipos.h"' % self.name])

    def interface_header(self):
        v = self.view
        o = []
        w = o.append
        w('#pragma once')
        w(generated_notice('the typed %s of %s' % ('proxies' if len(v.ifaces) > 1 else 'proxy',
                                                    ', '.join(i.name for i in v.ifaces))))
        w('#include "%s_nomes.h"' % self.name)
        w('#include "platform/soap/http_rio.h"')
        w('')
        w('#include <memory>')
        w('#include <optional>')
        w('')
        w('namespace %s {' % v.cppns)
        for i in v.ifaces:
            self.interface_decl(i, w)
        w('')
        w('} // namespace %s' % v.cppns)
        return join(o)

    def interface_decl(self, i, w):
        w('')
        w('// %s, GUID %s. A record or envelope answered belongs to the caller; a null' % (i.name, i.guid))
        w('// pointer means the answer carried none (its return element was absent or')
        w('// nil). Objects passed in stay with the caller; in-out and out values reach')
        w('// the caller\'s variables only once the whole answer was read.')
        w('class %s {' % i.name)
        w('public:')
        w('    virtual ~%s() = default;' % i.name)
        for op in i.ops:
            nodiscard = '' if op.result_kind is None else '[[nodiscard]] '
            w('    %svirtual %s %s(%s) = 0;' % (nodiscard, self.result_type(op), op.name, self.signature(op)))
        w('};')
        w('')
        w('// The client of %s over the SOAP runtime\'s HTTP transport.' % i.name)
        w('class %sProxy final : public %s {' % (i.name, i.name))
        w('public:')
        w('    explicit %sProxy(const QString& endereco) : m_rio(endereco) {}' % i.name)
        w('    ::soap::HttpRIO& rio() { return m_rio; }')
        for op in i.ops:
            w('    %s %s(%s) override;' % (self.result_type(op), op.name, self.signature(op)))
        w('')
        w('private:')
        w('    ::soap::HttpRIO m_rio;')
        w('};')
        if self.endpoint_key():
            w('')
            w('// A client of %s at the given endpoint; with none, at the endpoint set as' % i.name)
            w('// %s in roteirizacao.ini. Raises rot::Erro when neither is given.' % self.endpoint_key())
            w('std::unique_ptr<%sProxy> Get%s(const QString& endereco = {});' % (i.name, i.name))

    def endpoint_key(self):
        """The setting of the endpoint Get<Interface>() reads; none for a unit without one."""
        endpoint = self.view.unit.settings.get('endpoint')
        return '%s/%s' % (self.view.group, endpoint) if endpoint else None

    def service_source(self):
        v, cpp = self.view, self.cpp
        ops = [op for i in v.ifaces for op in i.ops]
        o = []
        w = o.append
        w(generated_notice('the operations of the %s %s' % (', '.join(i.name for i in v.ifaces),
                                                             'proxies' if len(v.ifaces) > 1 else 'proxy')))
        w('#include "%s_interface.h"' % self.name)
        # Only the classes the operations convert need to be complete: their
        # results (the items of an array result) and contract parameters.
        parts = set()
        for op in ops:
            if op.result_kind == 'Array' and op.result.item_kind == 'Contrato':
                parts.add(op.result.item_target.where.part)
            elif op.result_kind == 'Contrato':
                parts.add(op.result.where.part)
            parts |= {p.target.where.part for p in op.params if p.kind == 'Contrato'}
        for part in self.cat.parts:
            if part in parts:
                w('#include "%s_%s.h"' % (self.cat.name, part))
        w('')
        w('#include "platform/core/errors.h"')
        w('#include "platform/soap/configuracao.h"')
        w('')
        w('using namespace Qt::StringLiterals;')
        w('')
        w('namespace %s {' % v.cppns)
        w('')
        for i in v.ifaces:
            for op in i.ops:
                self.operation_source(i, op, w)
        key = self.endpoint_key()
        for i in v.ifaces if key else ():
            w('std::unique_ptr<%sProxy> Get%s(const QString& endereco)' % (i.name, i.name))
            w('{')
            w('    QString url = endereco;')
            w('    if (url.isEmpty())')
            w('        url = ::soap::valorConfiguracao(%s);' % qstr(key))
            w('    if (url.isEmpty())')
            w('        throw ::rot::Erro(%s);' % qstr(
                'O endere\u00e7o do servi\u00e7o %s n\u00e3o est\u00e1 configurado (%s em roteirizacao.ini).' % (i.name, key)))
            w('    return std::make_unique<%sProxy>(url);' % i.name)
            w('}')
            w('')
        w('} // namespace %s' % v.cppns)
        return join(o)

    def operation_source(self, i, op, w):
        cpp = self.cpp
        result = self.result_type(op)
        w('%s %sProxy::%s(%s)' % (result, i.name, op.name, self.signature(op)))
        w('{')
        w('    std::vector<::soap::Argumento> argumentos;')
        if op.params:
            w('    argumentos.reserve(%d);' % len(op.params))
        for p in op.params:
            w('    argumentos.push_back(%s);' % self.param_arg(p))
        call = 'm_rio.invocar(%s, %s, argumentos, %%s);' % (qstr(i.name), qstr(op.name))
        k, t = op.result_kind, op.result
        if k is None:
            w('    ' + call % '::soap::Retorno::semResultado()')
        elif k == 'Contrato':
            w('    std::unique_ptr<::soap::TRemotable> r = ' + call % ('::soap::Retorno::contrato(%s::info)' % cpp.name(t)))
            w('    return std::unique_ptr<%s>(static_cast<%s*>(r.release()));' % (cpp.name(t), cpp.name(t)))
        else:
            w('    %s resultado{};' % result)
            if k == 'Array':
                w('    ' + call % ('::soap::Retorno::arrayDe(%s, &resultado)' % cpp.info(t)))
            elif k == 'Enum':
                w('    ' + call % ('::soap::Retorno::valor(::soap::Tipo::Enum, &resultado, &%s)' % cpp.info(t)))
            else:
                w('    ' + call % ('::soap::Retorno::valor(::soap::Tipo::%s, &resultado)' % k))
            w('    return resultado;')
        w('}')
        w('')

    # -- registration

    def registration_header(self):
        v = self.view
        reg = v.unit.settings['register']
        return join([
            '#pragma once',
            generated_notice('the registration routine of the %s unit' % self.name),
            '',
            'namespace %s {' % v.cppns,
            '',
            '// Registers %s and every type %s with the SOAP runtime, once per' % (
                ', '.join(i.name for i in v.ifaces), 'they reach' if len(v.ifaces) > 1 else 'it reaches'),
            '// load: a second call finds the unit registered.',
            'void %s();' % reg,
            '',
            '} // namespace %s' % v.cppns,
            '',
            '// The unit under its build name, as the list of units registered at load',
            '// calls it.',
            'namespace contracts::unidades {',
            'inline void %s()' % self.name,
            '{',
            '    ::%s::%s();' % (v.cppns, reg),
            '}',
            '} // namespace contracts::unidades',
        ])

    def param_entry(self, p):
        """(namespace, item name, flags) of a parameter's entry, or None when it has none."""
        k, t = p.kind, p.target
        if isinstance(t, SimpleType):
            # A stream body or named text travels in its type's namespace, never nil.
            return (self.ns(t.ns), None, 0)
        if k in ('Int', 'Long', 'Boolean', 'Double', 'Decimal', 'DateTime', 'Short', 'Byte', 'UnsignedByte'):
            entry = (None, None, NILLABLE) if p.nullable else None
        elif k in ('String', 'AnyType'):
            entry = (None, None, NILLABLE)
        elif k == 'Contrato':
            entry = (self.ns(t.ns), None, NILLABLE)
        elif k == 'Array':
            entry = (self.ns(t.ns), t.item_name, NILLABLE)
        elif k == 'Enum':
            entry = (self.ns(t.ns), None, 0)
        elif k == 'StreamBody':
            entry = (None, None, 0)
        else:
            raise DescError('%s: unsupported parameter kind' % p.where)
        if entry is None and p.unqualified:
            # Only an entry can say that the element stands in no namespace.
            entry = (None, None, 0)
        return entry

    @staticmethod
    def qualification(qualified, unqualified):
        return '::soap::Qualificacao::%s' % ('Tipo' if qualified else 'Nenhuma' if unqualified else 'Servico')

    def interface_table(self, i, w):
        """The tables of one interface's method and parameter entries; its row of the interfaces table."""
        v = self.view
        if i.entries:
            w('// %s: each operation\'s parameter entries, its return element\'s last.' % i.name)
            for op in i.ops:
                rows = []
                for p in op.params:
                    entry = self.param_entry(p)
                    if entry is not None:
                        ns, item, flags = entry
                        rows.append('{%s, %s, %s, %d, %s}' % (
                            cstr(p.name), ns or 'std::nullopt', cstr(item) if item else 'nullptr', flags,
                            self.qualification(p.qualified, p.unqualified)))
                if op.result_kind is not None:
                    t = op.result
                    ns = self.ns(t.ns) if t is not None else 'std::nullopt'
                    item = op.item
                    rows.append('{%s, %s, %s, %d, %s}' % (
                        cstr(op.return_name), ns, cstr(item) if item else 'nullptr',
                        op.result_flags() & NILLABLE, self.qualification(False, 'unqualified' in op.flags)))
                table(w, '::soap::EntradaParametro parametros_%s_%s' % (i.name, ident(op.name)), rows)
            table(w, '::soap::EntradaMetodo metodos_%s' % i.name,
                  ['{%s, %s, %d, parametros_%s_%s}' % (
                      cstr(op.name), cstr(op.return_name) if op.result_kind is not None else 'nullptr',
                      op.result_flags() if op.result_kind is not None else 0, i.name, ident(op.name))
                   for op in i.ops])
            metodos = 'metodos_%s' % i.name
        else:
            w('// %s: no method or parameter entries; every name stays as declared.' % i.name)
            metodos = '{}'
        if i.action is None:
            action = 'std::nullopt'
        elif i.action == '':
            action = '::soap::Namespace{nullptr, ""}'   # registered, and empty
        else:
            action = service_ns(v.group, i.action)
        style = {None: 'std::nullopt', 'document': '::soap::ioDocument', 'rpc': '::soap::ioDefault'}[i.style]
        return '{%s, %s, %s, %s, %s, %s}' % (
            cstr(i.name), service_ns(v.group, i.namespace), cstr(i.encoding), action, style, metodos)

    def registration(self):
        v = self.view
        g = self.cat_cpp.q
        o = []
        w = o.append
        w(generated_notice('registration of the %s unit' % self.name))
        w('#include "%s_registro.h"' % self.name)
        w('#include "%s_declaracoes.h"' % self.cat.name)
        w('#include "platform/soap/registros.h"')
        w('')
        w('namespace %s {' % v.cppns)
        w('')
        w('namespace {')
        w('')
        rows = [self.interface_table(i, w) for i in v.ifaces]
        table(w, '::soap::TabelaInterface interfaces', rows)
        w('')
        w('// The types of each part of the catalogue the unit reaches: each contract, the')
        w('// item names of its array members in member order, then its element twin.')
        parts = v.parts()
        for part, types in parts:
            rows = []
            for t in types:
                if isinstance(t, EnumType):
                    rows.append('::soap::registroEnumeracao(%sinfo_%s, %s)' % (g, t.cls, cstr(v.cls(t))))
                elif isinstance(t, ArrayType):
                    rows.append('::soap::registroArray(%sinfo_%s, %s)' % (g, t.cls, cstr(v.cls(t))))
                elif isinstance(t, SimpleType):
                    rows.append('::soap::registroTipoNomeado(%sinfo_%s, %s)' % (g, t.cls, cstr(v.cls(t))))
                else:
                    rows.append('::soap::registroClasse(%sinfo_%s, %s)' % (g, t.cls, cstr(v.cls(t))))
                    rows += ['::soap::registroNomeItem(%sinfo_%s, %s, %s)' % (g, t.cls, cstr(m.name), cstr(m.target.item_name))
                             for m in t.members if m.kind == 'Array']
                    if t.twin:
                        rows.append('::soap::registroClasse(%sinfo_%s, %s)' % (g, t.twin, cstr(v.twin(t))))
            table(w, '::soap::EntradaTipo tipos_%s' % ident(part), rows)
        table(w, '::soap::TabelaTipos partes', ['{%s, tipos_%s}' % (cstr(part), ident(part)) for part, _ in parts])
        w('')
        w('constexpr ::soap::TabelaUnidade unidade{%s, interfaces, partes};' % cstr(self.name))
        w('')
        w('} // namespace')
        w('')
        w('void %s()' % v.unit.settings['register'])
        w('{')
        w('    ::soap::registraUnidade(unidade);')
        w('}')
        w('')
        w('} // namespace %s' % v.cppns)
        return join(o)
