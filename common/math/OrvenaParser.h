#ifndef ORVENAPARSER_H
#define ORVENAPARSER_H

#include "OrvenaDatatypes.h"

#include <vector>

// Parser of the Controller's tracking-data lines into records. One frame:
// startFrame(), parseLine() for each line, endFrame(), then the getters.
// Callers may also feed lines alone; counts and records then carry over.
// Not thread-safe: the owner keeps parsing and reading apart.
class OrvenaParser
{
public:
    // Bound on every count and id read from a line: far beyond what any
    // Controller tracks, and small enough that no line can make the parser
    // allocate without limit. Lines beyond it are malformed.
    static constexpr int MaxItems = 1000;

    OrvenaParser();
    virtual ~OrvenaParser();

    virtual void startFrame();
    virtual void endFrame();
    // line points to a pointer to the first character of one writable,
    // NUL-terminated line. Returns false for a malformed line (the pointer is
    // then null); true otherwise, the pointer standing behind what was read.
    virtual bool parseLine(char** line);

    int getNumBody() const { return numBody; }
    int getNumNavRod() const { return numNavRod; }
    int getNumMeaTool() const { return numMeaTool; }
    int getNumMeaRef() const { return numMeaRef; }
    int getNumHand() const { return numHand; }
    int getNumHuman() const { return numHuman; }
    int getNumInertial() const { return numInertial; }
    int getNumMarker() const { return numMarker; }
    unsigned int getFrameCounter() const { return frameCounter; }
    double getTimeStamp() const { return timeStamp; }

    // Null when the index is negative or not below the kind's count. A
    // pointer stays valid until the next line of the same kind or endFrame().
    OrvenaSDK_Datatypes::Orvena_Body_Type_d* getBody(int id);
    OrvenaSDK_Datatypes::Orvena_NavRod_Type_d* getNavRod(int id);
    OrvenaSDK_Datatypes::Orvena_MeaTool_Type_d* getMeaTool(int id);
    OrvenaSDK_Datatypes::Orvena_MeaRef_Type_d* getMeaRef(int id);
    OrvenaSDK_Datatypes::Orvena_Hand_Type_d* getHand(int id);
    OrvenaSDK_Datatypes::Orvena_Human_Type_d* getHuman(int id);
    OrvenaSDK_Datatypes::Orvena_Inertial_Type_d* getInertial(int id);
    OrvenaSDK_Datatypes::Orvena_Marker_Type_d* getMarker(int id);
    const OrvenaSDK_Datatypes::Orvena_Body_Type_d* getBody(int id) const;
    const OrvenaSDK_Datatypes::Orvena_NavRod_Type_d* getNavRod(int id) const;
    const OrvenaSDK_Datatypes::Orvena_MeaTool_Type_d* getMeaTool(int id) const;
    const OrvenaSDK_Datatypes::Orvena_MeaRef_Type_d* getMeaRef(int id) const;
    const OrvenaSDK_Datatypes::Orvena_Hand_Type_d* getHand(int id) const;
    const OrvenaSDK_Datatypes::Orvena_Human_Type_d* getHuman(int id) const;
    const OrvenaSDK_Datatypes::Orvena_Inertial_Type_d* getInertial(int id) const;
    const OrvenaSDK_Datatypes::Orvena_Marker_Type_d* getMarker(int id) const;

private:
    char* parse_fr(char* s);
    char* parse_ts(char* s);
    char* parse_6dcal(char* s);
    char* parse_6d(char* s);
    char* parse_6df(char* s);
    char* parse_6df2(char* s);
    char* parse_6dmt(char* s);
    char* parse_6dmt2(char* s);
    char* parse_6dmtr(char* s);
    char* parse_glcal(char* s);
    char* parse_gl(char* s);
    char* parse_6dj(char* s);
    char* parse_6di(char* s);
    char* parse_3d(char* s);

    void resetBody(int i);
    void resetHand(int i);
    void resetHuman(int i);
    void resetInertial(int i);

    unsigned int frameCounter;
    double timeStamp;
    int numBody;
    std::vector<OrvenaSDK_Datatypes::Orvena_Body_Type_d> bodies;
    int numNavRod;
    std::vector<OrvenaSDK_Datatypes::Orvena_NavRod_Type_d> navrods;
    int numMeaTool;
    std::vector<OrvenaSDK_Datatypes::Orvena_MeaTool_Type_d> meaTools;
    int numMeaRef;
    std::vector<OrvenaSDK_Datatypes::Orvena_MeaRef_Type_d> meaRefs;
    int numHand;
    std::vector<OrvenaSDK_Datatypes::Orvena_Hand_Type_d> hands;
    int numHuman;
    std::vector<OrvenaSDK_Datatypes::Orvena_Human_Type_d> humans;
    int numInertial;
    std::vector<OrvenaSDK_Datatypes::Orvena_Inertial_Type_d> inertials;
    int numMarker;
    std::vector<OrvenaSDK_Datatypes::Orvena_Marker_Type_d> markers;
    int numCalBody;
    int numCalHand;
    int numOldNavRod;
    int numOldMeaTool;
};

#endif
