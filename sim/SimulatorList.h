#pragma once

class SimController;

// Creates every simulator of the stand-in Controller.
void addStandardSimulators(SimController &sim);
