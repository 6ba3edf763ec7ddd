#pragma once

#include "pocketquery/pocketqueryimport.h"

#include <QMainWindow>
#include <QString>

namespace Ui {
class trekoraGui;
}
class CTrekLoader;
namespace Dialogs {
enum class MessageKind;
}

// The utility's one window: loads a Pocket Query into the receiver and shows what it holds.
class trekoraGui : public QMainWindow
{
    Q_OBJECT

public:
    explicit trekoraGui(QWidget *parent = nullptr);
    ~trekoraGui() override;

    // The only ways the device side writes into the window. A null text leaves its label
    // as it is; an empty one empties it.
    void setInfoLabels(QString info, QString firmware, QString database, bool clearFirst);
    void showStatusText(QString text);

private slots:
    void on_button_SelectFile_clicked();
    void on_button_Download_clicked();
    void on_button_refreshHandyInfo_clicked();
    void on_radio_fifo_toggled();
    void refreshAfterProgram();
    void programFileChunk();

private:
    void initHandyInfo();
    void fillHandyInfo();
    bool buildImage(qint32 count, qint32 dateMissing, qint32 &imageLength);
    void startProgramming(qint32 size, const unsigned char *bytes);
    bool checkPgrmResult(qint32 code, const QString &stage);
    void endProgramming(const QString &text);

    bool importAndProgram();
    void showMessage(Dialogs::MessageKind kind, const QString &text);
    void showImportFailure(const ImportOutcome &outcome);
    void warnDownloadBusy();

    Ui::trekoraGui *ui;
    QString selectedFile;
    PocketQuery pq;   // pqDocument, pqName, the date, pqDateMissing and cacheCount of the last import
    qint32 fifoOrder = 0;
    CTrekLoader *loader = nullptr;
    CacheDatabase *cacheDb = nullptr;
    qint32 chunkTotal = 0;
    qint32 chunksLeft = 0;
    qint32 bytesSent = 0;
    qint32 imageSize = 0;
    const unsigned char *imageBytes = nullptr;   // the image being programmed, owned by cacheDb
    qint32 downloadBusy = 0;
    QString loaderMessage;

    friend class TrekoraGuiProbe;   // lets the window's tests reach its state and private steps
};
