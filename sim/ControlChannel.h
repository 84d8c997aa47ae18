// The test API of the simulated Controller: one request line in, reply lines out.
//
//   param <parameter words> = <value>   override in every configuration      → ok
//   param? <parameter words>            → ok <value> | err unknown
//   fault <kind> [<arg>] [@ <prefix>]   one-shot fault: error <text>, silence, delay <ms>,
//                                       close, garbage, split <n> [<pause ms>] → ok | err <why>
//   faults clear                        drop every armed fault                → ok
//   log                                 "<ms> <tcp|udp|bcast|data> <line>" lines, then "."
//   refusals                            error replies sent: "<ms> <transport> <line> => <reply>" lines, then "."
//   log clear                           empties the log and the refusals     → ok
//   msg <text>                          queue a message for "orvena2 getmsg"  → ok
//   clock <scale>                       simulated time runs <scale> times faster → ok
//   stream rate <Hz>                    tracking frame rate, 1..1000          → ok
//   state [none|mea|cal|err|wait]       read (→ ok <state>) or set the measurement state
//   strict on|off                       refuse sets of unknown parameters
//   quit                                → ok, then the program exits with 0
// Simulators may answer further requests (Simulator::control).
// In log lines CR and LF of a received line are written as \r and \n.
#pragma once

#include <QByteArray>
#include <QList>

class SimController;

class ControlChannel
{
public:
    explicit ControlChannel(SimController &sim) : sim_(sim) {}
    // The reply lines (without "\n"); `quit` is set by "quit".
    QList<QByteArray> handle(const QByteArray &line, bool *quit);

private:
    SimController &sim_;
};
