// Runs one section of the system report alone against the report seed, with
// a few parameters pinned or failing, and hands back its lines.
#pragma once

#include <QPair>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>
#include <memory>

#include "BackendVersions.h"
#include "ConfigTestSupport.h"
#include "ExportConfiguration.h"

class SectionFixture
{
public:
    using Section = std::function<void(ExportConfiguration *)>;
    using Overrides = QList<QPair<QString, QString>>;

    // The report seed at `protocol` ("" for none). Overrides: "param" = "value"
    // pins a value; a value "!err" makes the query fail with an error reply,
    // "!silent" with no reply at all, "!reply <text>" answers it with that text.
    bool start(const QString &protocol, const Overrides &overrides = {});
    QStringList run(Section section);
    // Lines the section sent, "orvena2 " included.
    QStringList wire() const { return wire_; }
    int boxes() const { return link.boxes.texts.size(); }

    SimLink link;
    BackendVersions versions;
    std::unique_ptr<ExportConfiguration> writer;
    QTemporaryDir dir;

private:
    QStringList wire_;
    int runs_ = 0;
};

// Overrides from "param = value" texts.
SectionFixture::Overrides pins(const QStringList &lines);
