#pragma once
// How a demo peer program waits for its end: the stop signals are blocked
// before the peer's server threads start (so only this wait sees them), then
// the program runs until interrupted or until the watched process (the demo's
// host) is gone.
//
//   const fakes::FimDoPeer fim;           // first thing, before any server starts
//   ... start the peer, print its address ...
//   fim.espera(pidVigiado);               // 0: until interrupted
#include <csignal>
#include <ctime>

#include <pthread.h>
#include <signal.h>
#include <sys/types.h>

namespace fakes {

class FimDoPeer {
public:
    FimDoPeer()
    {
        sigemptyset(&m_sinais);
        sigaddset(&m_sinais, SIGINT);
        sigaddset(&m_sinais, SIGTERM);
        pthread_sigmask(SIG_BLOCK, &m_sinais, nullptr);
    }

    void espera(pid_t vigiado) const
    {
        const timespec umSegundo{1, 0};
        while (sigtimedwait(&m_sinais, nullptr, &umSegundo) < 0) {
            if (vigiado > 0 && ::kill(vigiado, 0) != 0)
                break;
        }
    }

private:
    sigset_t m_sinais;
};

} // namespace fakes
