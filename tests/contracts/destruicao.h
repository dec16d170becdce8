#pragma once
// Records every remotable object destroyed while it lives, in the order of
// destruction: the tests of a contract's destructor order compare the list.
#include "platform/soap/remotable.h"

#include <vector>

class ObservaDestruicao {
public:
    ObservaDestruicao()
    {
        atual() = this;
        soap::TRemotable::definirObservadorDestruicao([](const soap::TRemotable* o) { atual()->destruidos.push_back(o); });
    }
    ~ObservaDestruicao()
    {
        soap::TRemotable::definirObservadorDestruicao(nullptr);
        atual() = nullptr;
    }
    ObservaDestruicao(const ObservaDestruicao&) = delete;
    ObservaDestruicao& operator=(const ObservaDestruicao&) = delete;

    std::vector<const soap::TRemotable*> destruidos;

private:
    static ObservaDestruicao*& atual()
    {
        static ObservaDestruicao* observador = nullptr;
        return observador;
    }
};
