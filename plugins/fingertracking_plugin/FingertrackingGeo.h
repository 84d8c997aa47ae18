#ifndef FINGERTRACKINGGEO_H
#define FINGERTRACKINGGEO_H

#include <QString>

// One hand geometry stored on the Controller, as the administration dialog
// and the geometry file dialogs pass it around. Copied by value.
struct FingertrackingGeo
{
    QString id;                      // the word the hand geometry commands carry
    QString name = QStringLiteral("none");   // description
    QString handedness;
    QString creationDate;
    int fingers = 3;                 // finger markers: 3 or 5
    int hand = -1;                   // row of the first hand body it belongs to; -1 none
    bool simulate5Fingers = false;
    bool deleted = false;            // marked for deletion by a settings page
    bool simulateChanged = false;    // simulate flag edited by a settings page
    bool gainChanged = false;        // feedback gain edited by a settings page
    double gain = 0.0;               // tactile feedback gain
};

#endif
