// Differential fuzz target: every document expat accepts, Qt's reader accepts too, with the same
// capture; and Qt's reader refuses a document exactly where and why QDomDocument::setContent
// does, unless a read bound stopped it first. A disagreement aborts with both sides printed.

#include "pocketquery/cachedatabase.h"
#include "pocketquery/expatreader.h"
#include "pocketquery/qtxmlreader.h"
#include "pocketquery/readbounds.h"

#include <QBuffer>
#include <QDomDocument>
#include <QStringList>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Flattens a capture into lines of text, so that two captures can be compared with one list
// comparison and printed as they stand when they differ. A field that is not written here takes no
// part in the comparison.
QStringList captureView(const CapturedQuery &query)
{
    QStringList view{QStringLiteral("root=") + query.rootName,
                     QStringLiteral("version=%1 [%2]").arg(query.hasVersion).arg(query.version),
                     QStringLiteral("name=[%1]").arg(query.name), QStringLiteral("date=[%1]").arg(query.date),
                     QStringLiteral("wpts=%1").arg(query.wptCount)};
    for (const CacheRecord &record : query.records) {
        // Seventeen significant digits tell any two different doubles apart, so a coordinate that
        // differs only in its last bit still shows. The code goes in as hex over its whole array,
        // which compares the bytes behind a terminator too and keeps unprintable ones readable.
        view << QStringLiteral("lat=%1 lon=%2 code=%3 container=%4 difficulty=%5 terrain=%6")
                    .arg(record.latitude, 0, 'g', 17)
                    .arg(record.longitude, 0, 'g', 17)
                    .arg(QString::fromLatin1(QByteArray(record.code, sizeof(record.code)).toHex()))
                    .arg(record.container)
                    .arg(record.difficulty)
                    .arg(record.terrain);
    }
    return view;
}

void openAsImport(QBuffer *buffer, const QByteArray &content)
{
    // The data must be set before the buffer is opened, as QBuffer ignores setData on an open one.
    // Text mode turns "\r\n" into "\n" while reading, so line and column counts rest on it and the
    // readers must share it.
    buffer->setData(content);
    buffer->open(QIODevice::ReadOnly | QIODevice::Text);
}

bool isBoundReason(const QString &message)
{
    // The message text is all that tells a bound from a syntax error here. A bound left out of
    // this list would go on to the DOM comparison and be reported as a disagreement.
    for (ReadBound bound : {ReadBound::Depth, ReadBound::Attributes, ReadBound::NamespaceDeclarations,
                            ReadBound::DtdSubset, ReadBound::ParameterEntityReferences,
                            ReadBound::DtdAttributeDeclarations, ReadBound::EntityReferences, ReadBound::TagSize,
                            ReadBound::TextSize, ReadBound::Encoding}) {
        if (message == readBoundText(bound))
            return true;
    }
    return false;
}

[[noreturn]] void disagree(const char *what, const QString &first, const QString &second)
{
    std::fprintf(stderr, "DISAGREEMENT: %s\n--- first:\n%s\n--- second:\n%s\n", what, qPrintable(first),
                 qPrintable(second));
    // The abort is what makes the fuzzer record the input as a crash.
    std::abort();
}

QString errorText(const XmlParseError &error)
{
    return QStringLiteral("%1:%2 %3").arg(error.line).arg(error.column).arg(error.message);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray content(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));

    QBuffer qtFile;
    openAsImport(&qtFile, content);
    CapturedQuery qtQuery;
    XmlParseError qtError;
    const bool qtAccepted = readWithQtReader(&qtFile, kMaxCaches, &qtQuery, &qtError);

    QBuffer expatFile;
    openAsImport(&expatFile, content);
    CapturedQuery expatQuery;
    // The check runs one way: a document expat does not accept is not held against Qt's reader.
    if (readWithExpat(&expatFile, kMaxCaches, &expatQuery) == ExpatReading::Accepted) {
        if (!qtAccepted)
            disagree("expat accepted, Qt's reader refused", QStringLiteral("accepted"), errorText(qtError));
        const QStringList expatView = captureView(expatQuery);
        const QStringList qtView = captureView(qtQuery);
        if (expatView != qtView)
            disagree("captures differ (expat, Qt's reader)", expatView.join(u'\n'), qtView.join(u'\n'));
    }

    // This comes after the expat check, so a bound that stops Qt's reader on a document expat
    // accepted still counts as a disagreement.
    if (!qtAccepted && isBoundReason(qtError.message))
        return 0;
    QBuffer domFile;
    openAsImport(&domFile, content);
    QDomDocument document;
    XmlParseError domError;
    // The true turns on namespace processing.
    const bool domAccepted = document.setContent(&domFile, true, &domError.message, &domError.line, &domError.column);
    // Error texts are compared only when both sides refuse; position and message must then both
    // match.
    if (domAccepted != qtAccepted || (!domAccepted && errorText(domError) != errorText(qtError)))
        disagree("Qt's reader and the DOM differ", qtAccepted ? QStringLiteral("accepted") : errorText(qtError),
                 domAccepted ? QStringLiteral("accepted") : errorText(domError));
    return 0;
}
