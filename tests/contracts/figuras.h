#pragma once
// The registrations one registry holds (a unit's view or the process-wide
// ones): interfaces, method and parameter entries, RegisterXSClass,
// RegisterXSInfo and RegisterExternalPropName calls. The registry tests
// compare them with the services' own numbers.
#include "platform/soap/registros.h"

#include <ostream>

struct Figuras {
    std::size_t interfaces, metodos, parametros, classes, xsInfos, nomesItem;
    friend bool operator==(const Figuras&, const Figuras&) = default;
};

inline void PrintTo(const Figuras& f, std::ostream* os)
{
    *os << f.interfaces << " interfaces, " << f.metodos << " methods, " << f.parametros << " parameters, " << f.classes
        << " classes, " << f.xsInfos << " arrays and enumerations, " << f.nomesItem << " item names";
}

inline Figuras figuras(const soap::TInvokableClassRegistry& inv, const soap::TRemotableTypeRegistry& tipos)
{
    Figuras f{inv.interfaces().size(), 0, 0, tipos.classes().size(), tipos.xsInfos().size(), tipos.propriedades().size()};
    for (const auto& i : inv.interfaces()) {
        f.metodos += inv.quantidadeMetodos(i.nome);
        f.parametros += inv.quantidadeParametros(i.nome);
    }
    return f;
}

inline Figuras operator+(const Figuras& a, const Figuras& b)
{
    return {a.interfaces + b.interfaces, a.metodos + b.metodos, a.parametros + b.parametros,
            a.classes + b.classes, a.xsInfos + b.xsInfos, a.nomesItem + b.nomesItem};
}

