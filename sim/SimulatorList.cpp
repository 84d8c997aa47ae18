/*
 * Registers the standard simulators with one SimController. Each is built bound to the same
 * controller and handed over as a std::unique_ptr through addSimulator. The calls run in a fixed
 * order, so the order of these lines is the registration order; where simulators overlap, moving a
 * line can change which one sees a command first.
 */
#include "SimulatorList.h"

#include "BodyAdminSim.h"
#include "BodyCalSim.h"
#include "BodySim.h"
#include "BodyAdjustSim.h"
#include "CalibrationSim.h"
#include "CameraSim.h"
#include "CascadeSim.h"
#include "ConfigStoreSim.h"
#include "ConfigurationSim.h"
#include "FilterSim.h"
#include "FingertrackingSim.h"
#include "InertialRadioSim.h"
#include "InertialSim.h"
#include "MeasurementSim.h"
#include "MeasurementToolSim.h"
#include "MessageQueueSim.h"
#include "NavrodSim.h"
#include "RadioSim.h"
#include "RoomCalSim.h"
#include "Monitor2dSim.h"
#include "SimController.h"
#include "StandardBodiesSim.h"
#include "StreamSim.h"
#include "SynccardSim.h"
#include "SystemSim.h"
#include "TactileSim.h"
#include "TargetLibSim.h"
#include "UpdateSim.h"

#include <memory>

// Each simulator keeps a reference to sim and reaches the shared store and the other simulators
// through it, so sim has to outlive all of them.
void addStandardSimulators(SimController &sim)
{
    sim.addSimulator(std::make_unique<SystemSim>(sim));
    sim.addSimulator(std::make_unique<MeasurementSim>(sim));
    sim.addSimulator(std::make_unique<MessageQueueSim>(sim));
    sim.addSimulator(std::make_unique<ConfigStoreSim>(sim));   // before the list: it sees active_config first
    sim.addSimulator(std::make_unique<ConfigurationSim>(sim));
    // StreamSim can come before MeasurementToolSim because buildFrame looks it up by type in the
    // controller's list on every frame, not when it is constructed.
    sim.addSimulator(std::make_unique<StreamSim>(sim));
    sim.addSimulator(std::make_unique<CalibrationSim>(sim));
    sim.addSimulator(std::make_unique<BodySim>(sim));
    sim.addSimulator(std::make_unique<BodyCalSim>(sim));
    sim.addSimulator(std::make_unique<CameraSim>(sim));
    sim.addSimulator(std::make_unique<Monitor2dSim>(sim));
    sim.addSimulator(std::make_unique<FilterSim>(sim));
    sim.addSimulator(std::make_unique<FingertrackingSim>(sim));
    sim.addSimulator(std::make_unique<TactileSim>(sim));
    sim.addSimulator(std::make_unique<CascadeSim>(sim));
    sim.addSimulator(std::make_unique<SynccardSim>(sim));
    sim.addSimulator(std::make_unique<RadioSim>(sim));
    sim.addSimulator(std::make_unique<RoomCalSim>(sim));
    sim.addSimulator(std::make_unique<TargetLibSim>(sim));
    sim.addSimulator(std::make_unique<MeasurementToolSim>(sim));
    sim.addSimulator(std::make_unique<StandardBodiesSim>(sim));
    sim.addSimulator(std::make_unique<UpdateSim>(sim));
    sim.addSimulator(std::make_unique<InertialSim>(sim));
    sim.addSimulator(std::make_unique<InertialRadioSim>(sim));
    sim.addSimulator(std::make_unique<BodyAdminSim>(sim));
    sim.addSimulator(std::make_unique<NavrodSim>(sim));
    sim.addSimulator(std::make_unique<BodyAdjustSim>(sim));
}
