#ifndef CHANGETRACKINGSTANDARDITEMMODEL_H
#define CHANGETRACKINGSTANDARDITEMMODEL_H

#include <QMultiMap>
#include <QStandardItemModel>

// A standard item model that remembers every cell written through setData
// since the last reset, so that only the operator's changes are sent.
class ChangeTrackingStandardItemModel : public QStandardItemModel
{
    Q_OBJECT
public:
    ChangeTrackingStandardItemModel(int rows, int columns, QObject *parent = nullptr);
    explicit ChangeTrackingStandardItemModel(QObject *parent = nullptr);
    ~ChangeTrackingStandardItemModel() override;

    // Records the cell (any role, even an unchanged value), then stores it.
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

    bool isChanged(int row, int column) const;
    void setChangeRecordingActive(bool active);
    bool isChangeRecordingActive() const;

public slots:
    void markChanged(int row, int column);
    void resetChanges();

private:
    QMultiMap<int, int> changeMarks;   // column -> row, one entry per recorded write
    bool changeRecordingActive = true;
};

#endif
