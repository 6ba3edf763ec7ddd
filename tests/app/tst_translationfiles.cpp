// The translation files as a translator leaves them: every text of the window translated (English
// needs only its plural forms), with the same placeholders, access keys, line breaks, leading
// blanks and ending as its source text, every ellipsis written "…". A text added to the window
// without its translations fails here once the files are brought up to date with the sources.

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QXmlStreamReader>
#include <QtTest>

namespace {
// One message element with the context it stands in. A plain message gets one entry in forms, a
// numerus message one for each child of its translation element, empty ones included.
struct Message
{
    QString context;
    QString source;
    bool numerus = false;
    bool unfinished = false;
    QStringList forms;   // one translation, or one per plural form
};

// Reads the file in one pass, giving each message the last context name seen. A file that cannot
// be opened gives an empty list; broken XML ends the pass early and gives what was read up to
// there. Both set error, which is left alone on success, so callers pass it in empty and look at
// it before the list.
QList<Message> readMessages(const QString &path, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = file.errorString();
        return {};
    }
    QList<Message> messages;
    QString context;
    QXmlStreamReader xml(&file);
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == QLatin1String("name")) {
            context = xml.readElementText();
        } else if (xml.name() == QLatin1String("message")) {
            Message message;
            message.context = context;
            message.numerus =
                xml.attributes().value(QLatin1String("numerus")) == QLatin1String("yes");
            bool gone = false;
            // Ends at the closing message tag. Each branch has to read its child element to the
            // end; a child left half read would make the next call return false too early.
            while (xml.readNextStartElement()) {
                if (xml.name() == QLatin1String("source")) {
                    message.source = xml.readElementText();
                } else if (xml.name() == QLatin1String("translation")) {
                    const QStringView type = xml.attributes().value(QLatin1String("type"));
                    message.unfinished = type == QLatin1String("unfinished");
                    gone = type == QLatin1String("vanished") || type == QLatin1String("obsolete");
                    if (message.numerus) {
                        while (xml.readNextStartElement())
                            message.forms.append(xml.readElementText());
                    } else {
                        message.forms.append(xml.readElementText());
                    }
                } else {
                    xml.skipCurrentElement();
                }
            }
            // Texts no longer in the sources are kept only as a translator's reference.
            if (!gone)
                messages.append(message);
        }
    }
    if (xml.hasError())
        *error = xml.errorString();
    return messages;
}

QStringList sorted(QStringList list)
{
    list.sort();
    return list;
}

// "%1" to "%99" and "%n", as QString::arg and tr() fill them.
QStringList placeholders(const QString &text)
{
    // The second digit is taken when there is one: "%12" is one place, not "%1" followed by a 2.
    static const QRegularExpression place(QStringLiteral("%(n|[1-9][0-9]?)"));
    QStringList found;
    for (const QRegularExpressionMatch &match : place.globalMatch(text))
        found.append(match.captured());
    // Sorted, so that two texts may name their places in a different order; a place used twice
    // still counts twice.
    return sorted(found);
}

// Counts single ampersands only. In "&&", which Qt shows as one plain "&", the lookahead rejects
// the first and the lookbehind the second: "Fish && Chips" gives 0, "&Download" gives 1.
int accessKeys(const QString &text)
{
    static const QRegularExpression key(QStringLiteral("(?<!&)&(?!&)"));
    return int(text.count(key));
}

// "..." and "…" are one ending: the translations write every ellipsis as "…".
QString ending(const QString &text)
{
    if (text.endsWith(QLatin1String("...")) || text.endsWith(QChar(0x2026)))
        return QStringLiteral("…");
    // Other endings, a full stop or a colon for instance, come back empty and so compare as equal.
    return QString();
}

// Gives the blanks themselves, not their number, so a tab in place of a space counts as a
// difference.
QString leadingBlanks(const QString &text)
{
    qsizetype blanks = 0;
    while (blanks < text.size() && text.at(blanks).isSpace())
        ++blanks;
    return text.left(blanks);
}

// What is wrong with one translation of the source text; empty when nothing is.
QStringList formProblems(const QString &source, const QString &form)
{
    QStringList problems;
    // An empty form is reported once, not again for each place or key it lacks.
    if (form.isEmpty())
        return {QStringLiteral("no translation")};
    // The two lists go into one arg() call, which fills both places in a single pass. Chained
    // calls would take a "%1" or "%2" inside the first list for a place still to be filled.
    if (placeholders(form) != placeholders(source))
        problems.append(QStringLiteral("places %1 for %2")
                            .arg(placeholders(form).join(QLatin1Char(' ')),
                                 placeholders(source).join(QLatin1Char(' '))));
    if (accessKeys(form) != accessKeys(source))
        problems.append(
            QStringLiteral("%1 access keys for %2").arg(accessKeys(form)).arg(accessKeys(source)));
    // ending() treats "..." and "…" as equal, so dots at the end of a form are caught only here.
    if (form.contains(QLatin1String("...")))
        problems.append(QStringLiteral("three dots for an ellipsis"));
    if (ending(form) != ending(source))
        problems.append(
            QStringLiteral("ends with \"%1\" for \"%2\"").arg(ending(form), ending(source)));
    if (form.count(QLatin1Char('\n')) != source.count(QLatin1Char('\n')))
        problems.append(QStringLiteral("other line breaks"));
    if (leadingBlanks(form) != leadingBlanks(source))
        problems.append(QStringLiteral("other leading blanks"));
    return problems;
}
}   // namespace

class TestTranslationFiles : public QObject
{
    Q_OBJECT

private slots:
    void translationsWhole_data();
    void translationsWhole();
    void problemsFound_data();
    void problemsFound();
};

void TestTranslationFiles::translationsWhole_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("pluralsOnly");

    QTest::newRow("German") << "trekora-utility_de.ts" << false;
    QTest::newRow("French") << "trekora-utility_fr.ts" << false;
    QTest::newRow("English") << "trekora-utility_en.ts" << true;
}

// Collects the problems of the whole file before failing, so one run lists everything there is to
// put right.
void TestTranslationFiles::translationsWhole()
{
    QFETCH(QString, file);
    QFETCH(bool, pluralsOnly);
    QString error;
    const QList<Message> messages =
        readMessages(QDir(QStringLiteral(TREKORA_TRANSLATIONS_DIR)).filePath(file), &error);
    // A list cut short by broken XML would pass for a whole one without the first check, and an
    // empty list would pass the loop below with nothing looked at.
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QVERIFY(!messages.isEmpty());

    QStringList problems;
    for (const Message &message : messages) {
        if (pluralsOnly && !message.numerus)
            continue;
        QStringList found;
        if (message.unfinished)
            found.append(QStringLiteral("unfinished"));
        if (message.numerus && message.forms.size() < 2)
            found.append(QStringLiteral("%1 plural forms").arg(message.forms.size()));
        // Each plural form is held against the same source text, so a singular form has to keep
        // "%n" too.
        for (const QString &form : message.forms)
            found += formProblems(message.source, form);
        if (!found.isEmpty()) {
            problems.append(
                QStringLiteral("%1 \"%2\": %3")
                    .arg(message.context, message.source, found.join(QLatin1String(", "))));
        }
    }
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
}

// Each row marked false breaks exactly one check of formProblems(), so a check that stops working
// shows up as the failure of its own row. The rows marked true are differences a translator may
// make.
void TestTranslationFiles::problemsFound_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("form");
    QTest::addColumn<bool>("sound");

    QTest::newRow("sound") << "Only %1 of %n caches."
                           << "Nur %1 von %n Caches." << true;
    QTest::newRow("place lost") << "Only %1 of %n caches."
                                << "Nur %n Caches." << false;
    QTest::newRow("places swapped") << "%1 of %2"
                                    << "%2 von %1" << true;
    QTest::newRow("access key lost") << "&Download"
                                     << "Übertragen" << false;
    QTest::newRow("double ampersand kept") << "Fish && Chips"
                                           << "Fisch && Pommes" << true;
    QTest::newRow("dots for an ellipsis") << "Looking for the receiver…"
                                          << "Das Gerät wird gesucht..." << false;
    QTest::newRow("an ellipsis for the source's dots") << "Loading..."
                                                       << "Wird geladen…" << true;
    QTest::newRow("dots lost") << "Loading..."
                               << "Wird geladen" << false;
    QTest::newRow("line break lost") << "Cannot read %1:\n%2."
                                     << "Lesefehler %1: %2." << false;
    QTest::newRow("leading blanks lost") << "  ... COM Error"
                                         << "… COM-Fehler" << false;
    QTest::newRow("empty") << "Load"
                           << "" << false;
}

// The checks above find what they are there for.
void TestTranslationFiles::problemsFound()
{
    QFETCH(QString, source);
    QFETCH(QString, form);
    QFETCH(bool, sound);
    QCOMPARE(formProblems(source, form).isEmpty(), sound);
}

QTEST_MAIN(TestTranslationFiles)
#include "tst_translationfiles.moc"
