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
from model import NILLABLE, OPTIONAL, ArrayType, Contract, DescError, EnumType, ident


def table(w, decl, rows):
    """A constant table; an empty one as an empty span (C++ has no empty arrays)."""
    if not rows:
        w('constexpr std::span<const %s> %s{};' % tuple(decl.split(' ', 1)))
        return
    w('constexpr %s[] = {' % decl)
    for r in rows:
        w('    %s,' % r)
    w('};')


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
            w('using %s = %s;' % (v.cls(t), own))
            if isinstance(t, Contract):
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

    def param_decl(self, p):
        k, t, cpp = p.kind, p.target, self.cpp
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
            return 'const %s* %s' % (cpp.name(t), p.name)
        if k == 'Array':
            return 'const %s& %s' % (cpp.name(t), p.name)
        if k == 'Enum':
            return '%s %s' % (cpp.name(t), p.name)
        if k == 'StreamBody':
            return 'const ::soap::StreamBody* %s' % p.name
        if k == 'AnyType':
            raise DescError('%s: anyType parameters are not supported' % p.where)
        raise DescError('%s: unsupported parameter kind' % p.where)

    def param_arg(self, p):
        k, t, n, cpp = p.kind, p.target, qstr(p.name), self.cpp
        if k == 'String':
            return '::soap::Argumento::string(%s, %s)' % (n, p.name)
        if k == 'Int':
            return ('::soap::Argumento::inteiroNulavel(%s, %s)' if p.nullable
                    else '::soap::Argumento::inteiro(%s, %s)') % (n, p.name)
        if k == 'Long':
            return '::soap::Argumento::longo(%s, %s)' % (n, p.name)
        if k == 'Boolean':
            return ('::soap::Argumento::booleanoNulavel(%s, %s)' if p.nullable
                    else '::soap::Argumento::booleanoDe(%s, %s)') % (n, p.name)
        if k == 'Double':
            return '::soap::Argumento::duploDe(%s, %s)' % (n, p.name)
        if k == 'Decimal':
            return '::soap::Argumento::decimal(%s, %s)' % (n, p.name)
        if k == 'DateTime':
            return '::soap::Argumento::dataHora(%s, %s)' % (n, p.name)
        if k == 'Contrato':
            return '::soap::Argumento::contrato(%s, %s, %s::info)' % (n, p.name, cpp.name(t))
        if k == 'Array':
            return '::soap::Argumento::arrayDe(%s, &%s, %s)' % (n, p.name, cpp.info(t))
        if k == 'Enum':
            return '::soap::Argumento::enumeracaoDe(%s, static_cast<int>(%s), %s)' % (
                n, p.name, cpp.info(t))
        if k == 'StreamBody':
            return '::soap::Argumento::corpo(%s, %s)' % (n, p.name)
        raise DescError('%s: unsupported parameter kind' % p.where)

    def signature(self, op):
        return ', '.join(self.param_decl(p) for p in op.params)

    def service_header(self):
        return join(['#pragma once', generated_notice('the %s unit: its interface and types' % self.name),
                     '#include "%s_interface.h"' % self.name, '#include "%s_tipos.h"' % self.name])

    def interface_header(self):
        v, i, cpp = self.view, self.view.iface, self.cpp
        o = []
        w = o.append
        w('#pragma once')
        w(generated_notice('the typed proxy of %s' % i.name))
        w('#include "%s_nomes.h"' % self.name)
        w('#include "platform/soap/http_rio.h"')
        w('')
        w('#include <memory>')
        w('#include <optional>')
        w('')
        w('namespace %s {' % v.cppns)
        w('')
        w('// %s, GUID %s. Every operation answers with a result envelope owned by the' % (i.name, i.guid))
        w('// caller; a null pointer means the answer carried no envelope (its return')
        w('// element was absent or nil). Objects passed in stay with the caller.')
        w('class %s {' % i.name)
        w('public:')
        w('    virtual ~%s() = default;' % i.name)
        for op in i.ops:
            w('    [[nodiscard]] virtual std::unique_ptr<%s> %s(%s) = 0;' % (cpp.name(op.result), op.name, self.signature(op)))
        w('};')
        w('')
        w('// The client of %s over the SOAP runtime\'s HTTP transport.' % i.name)
        w('class %sProxy final : public %s {' % (i.name, i.name))
        w('public:')
        w('    explicit %sProxy(const QString& endereco) : m_rio(endereco) {}' % i.name)
        w('    ::soap::HttpRIO& rio() { return m_rio; }')
        for op in i.ops:
            w('    std::unique_ptr<%s> %s(%s) override;' % (cpp.name(op.result), op.name, self.signature(op)))
        w('')
        w('private:')
        w('    ::soap::HttpRIO m_rio;')
        w('};')
        w('')
        if self.endpoint_key():
            w('// A client of %s at the given endpoint; with none, at the endpoint set as' % i.name)
            w('// %s in roteirizacao.ini. Raises rot::Erro when neither is given.' % self.endpoint_key())
            w('std::unique_ptr<%sProxy> Get%s(const QString& endereco = {});' % (i.name, i.name))
            w('')
        w('} // namespace %s' % v.cppns)
        return join(o)

    def endpoint_key(self):
        """The setting of the endpoint Get<Interface>() reads; none for a unit without one."""
        endpoint = self.view.unit.settings.get('endpoint')
        return '%s/%s' % (self.view.group, endpoint) if endpoint else None

    def service_source(self):
        v, i, cpp = self.view, self.view.iface, self.cpp
        o = []
        w = o.append
        w(generated_notice('the operations of the %s proxy' % i.name))
        w('#include "%s_interface.h"' % self.name)
        # Only the classes the operations convert need to be complete: their
        # results and contract parameters.
        parts = {op.result.where.part for op in i.ops}
        parts |= {p.target.where.part for op in i.ops for p in op.params if p.kind == 'Contrato'}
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
        for op in i.ops:
            result = cpp.name(op.result)
            w('std::unique_ptr<%s> %sProxy::%s(%s)' % (result, i.name, op.name, self.signature(op)))
            w('{')
            w('    std::vector<::soap::Argumento> argumentos;')
            if op.params:
                w('    argumentos.reserve(%d);' % len(op.params))
            for p in op.params:
                w('    argumentos.push_back(%s);' % self.param_arg(p))
            w('    std::unique_ptr<::soap::TRemotable> r = m_rio.invocar(%s, %s, argumentos, %s::info);'
              % (qstr(i.name), qstr(op.name), result))
            w('    return std::unique_ptr<%s>(static_cast<%s*>(r.release()));' % (result, result))
            w('}')
            w('')
        key = self.endpoint_key()
        if key:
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
            '// Registers %s and every type it reaches with the SOAP runtime, once per' % v.iface.name,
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
        if k in ('Int', 'Long', 'Boolean', 'Double', 'Decimal', 'DateTime'):
            return (None, None, NILLABLE) if p.nullable else None
        if k == 'String':
            return (None, None, NILLABLE)
        if k == 'Contrato':
            return (self.ns(t.ns), None, NILLABLE)
        if k == 'Array':
            return (self.ns(t.ns), t.item_name, NILLABLE)
        if k == 'Enum':
            return (self.ns(t.ns), None, 0)
        if k == 'StreamBody':
            return (self.ns('Message'), None, 0)
        raise DescError('%s: unsupported parameter kind' % p.where)

    def registration(self):
        v, i = self.view, self.view.iface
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
        w('// %s: each operation\'s parameter entries, its return element\'s last.' % i.name)
        for op in i.ops:
            rows = []
            for p in op.params:
                entry = self.param_entry(p)
                if entry is not None:
                    ns, item, flags = entry
                    rows.append('{%s, %s, %s, %d, %s}' % (
                        cstr(p.name), ns or 'std::nullopt', cstr(item) if item else 'nullptr', flags,
                        '::soap::Qualificacao::Tipo' if p.qualified else '::soap::Qualificacao::Servico'))
            rows.append('{%s, %s, nullptr, %d, ::soap::Qualificacao::Servico}' % (
                cstr(op.return_name), self.ns(op.result.ns), NILLABLE))
            table(w, '::soap::EntradaParametro parametros_%s' % ident(op.name), rows)
        table(w, '::soap::EntradaMetodo metodos_%s' % i.name,
              ['{%s, %s, %d, parametros_%s}' % (cstr(op.name), cstr(op.return_name), OPTIONAL | NILLABLE, ident(op.name))
               for op in i.ops])
        action = service_ns(v.group, i.action) if i.action else 'std::nullopt'
        style = {None: 'std::nullopt', 'document': '::soap::ioDocument', 'rpc': '::soap::ioDefault'}[i.style]
        table(w, '::soap::TabelaInterface interfaces', ['{%s, %s, %s, %s, %s, metodos_%s}' % (
            cstr(i.name), service_ns(v.group, i.namespace), cstr(i.encoding), action, style, i.name)])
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
                else:
                    rows.append('::soap::registroClasse(%sinfo_%s, %s)' % (g, t.cls, cstr(v.cls(t))))
                    rows += ['::soap::registroNomeItem(%sinfo_%s, %s, %s)' % (g, t.cls, cstr(m.name), cstr(m.target.item_name))
                             for m in t.members if m.kind == 'Array']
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
