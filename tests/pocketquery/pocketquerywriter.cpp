/*
 * Generates a Pocket Query as GPX text in which a cache's position, code, ratings and state follow
 * from its index alone, so a test can work out what the file holds without reading it.
 * writePocketQuery puts down the head, then appendCache adds one waypoint per index, taking its
 * values from generatedCache and its bulk from filler. The text gathers in one buffer that is
 * written out when it passes kFlushSize, which bounds the memory a large file needs.
 */
#include "pocketquerywriter.h"

#include <QFile>

namespace {

const char *const kContainers[] = {"Micro", "Small",      "Regular", "Large",
                                   "Other", "Not chosen", "Virtual"};
// Divisor for picking a container by index, so it must equal the number of entries above.
constexpr int kContainerKinds = 7;
constexpr int kFirstCode = 0x1A2B3;
constexpr qsizetype kFlushSize = 1 << 20;

// Prose with the markup a real listing carries, escaped as in a Pocket Query.
QByteArray filler(int length, int seed)
{
    static const QByteArray words =
        QByteArrayLiteral("The cache is hidden near the old oak &lt;b&gt;beside&lt;/b&gt; the "
                          "trail. Bring a pen &amp; "
                          "watch out for muggles; parking at N 47&#176; 30.500 W 122&#176; 25.164. "
                          "Thanks for the hunt! ");
    QByteArray text;
    text.reserve(length);
    // Different seeds start at different places in the prose. Starting inside an escape still
    // gives well-formed text, because a leading "t;b" without its ampersand is plain characters.
    int at = seed % words.size();
    while (text.size() < length) {
        text.append(words.at(at));
        at = (at + 1) % words.size();
    }
    // Never end inside an escape.
    const qsizetype amp = text.lastIndexOf('&');
    // A last ampersand with no semicolon after it is a cut escape: text ending in "&#17" loses
    // those 4 bytes. The result can therefore be up to 5 bytes shorter than length.
    if (amp >= 0 && text.indexOf(';', amp) < 0)
        text.truncate(amp);
    return text;
}

QByteArray number(double value)
{
    return QByteArray::number(value, 'f', 6);
}

void appendCache(QByteArray &out, int index, const PocketQueryOptions &options)
{
    const GeneratedCache cache = generatedCache(index);
    const QByteArray code = cache.code.toLatin1();
    const QByteArray id = QByteArray::number(1000000 + index);
    QByteArray name = "Cache " + id;
    // The length counts bytes of escaped text, the space included: for 20, "Cache 1000000" takes
    // 13, the space 1 and the filler 6.
    if (options.nameLength > name.size())
        name += " " + filler(options.nameLength - int(name.size()) - 1, index);
    const QByteArray hint =
        options.hintLength > 0 ? filler(options.hintLength, index) : QByteArray("Haqre n ebpx");
    out += "  <wpt lat=\"" + number(cache.latitude) + "\" lon=\"" + number(cache.longitude)
           + "\">\n"
             "    <time>2010-05-01T00:00:00</time>\n"
             "    <name>"
           + code
           + "</name>\n"
             "    <desc>Cache "
           + id + " by Owner, Traditional Cache (" + QByteArray::number(cache.difficulty) + "/"
           + QByteArray::number(cache.terrain)
           + ")</desc>\n"
             "    <url>http://www.geocaching.com/seek/cache_details.aspx?guid=0a1b2c3d-"
           + id
           + "</url>\n"
             "    <urlname>Cache "
           + id
           + "</urlname>\n"
             "    <sym>Geocache</sym>\n"
             "    <type>Geocache|Traditional Cache</type>\n"
             "    <groundspeak:cache id=\""
           + id + "\" available=\"" + (cache.available ? "True" : "False") + "\" archived=\""
           + (cache.archived ? "True" : "False")
           + "\" "
             "xmlns:groundspeak=\"http://www.groundspeak.com/cache/1/0\">\n"
             "      <groundspeak:name>"
           + name
           + "</groundspeak:name>\n"
             "      <groundspeak:placed_by>Owner</groundspeak:placed_by>\n"
             "      <groundspeak:owner id=\"42\">Owner</groundspeak:owner>\n"
             "      <groundspeak:type>Traditional Cache</groundspeak:type>\n"
             "      <groundspeak:container>"
           + cache.container.toLatin1()
           + "</groundspeak:container>\n"
             "      <groundspeak:difficulty>"
           + QByteArray::number(cache.difficulty)
           + "</groundspeak:difficulty>\n"
             "      <groundspeak:terrain>"
           + QByteArray::number(cache.terrain)
           + "</groundspeak:terrain>\n"
             "      <groundspeak:country>United States</groundspeak:country>\n"
             "      <groundspeak:state>Washington</groundspeak:state>\n"
             "      <groundspeak:short_description html=\"True\">A short "
             "walk.</groundspeak:short_description>\n"
             "      <groundspeak:long_description html=\"True\">"
           + filler(options.descriptionLength, index)
           + "</groundspeak:long_description>\n"
             "      <groundspeak:encoded_hints>"
           + hint
           + "</groundspeak:encoded_hints>\n"
             "      <groundspeak:logs>\n";
    // Days run from 01 to 09 and start over, so the literal "0" before the digit keeps the date at
    // two digits. The seed index + log starts each log's text one character further into the
    // prose.
    for (int log = 0; log < options.logsPerCache; ++log) {
        out += "        <groundspeak:log id=\"" + QByteArray::number(index * 10 + log)
               + "\">\n"
                 "          <groundspeak:date>2010-06-0"
               + QByteArray::number(log % 9 + 1)
               + "T19:00:00</groundspeak:date>\n"
                 "          <groundspeak:type>Found it</groundspeak:type>\n"
                 "          <groundspeak:finder id=\"7\">Finder</groundspeak:finder>\n"
                 "          <groundspeak:text encoded=\"False\">"
               + filler(options.logLength, index + log)
               + "</groundspeak:text>\n"
                 "        </groundspeak:log>\n";
    }
    out += "      </groundspeak:logs>\n"
           "      <groundspeak:travelbugs />\n"
           "    </groundspeak:cache>\n"
           "  </wpt>\n";
}

}   // namespace

GeneratedCache generatedCache(int index)
{
    GeneratedCache cache;
    // Spread over the globe, both hemispheres, with six decimals as in real files.
    cache.latitude = ((index * 7919) % 179000) / 1000.0 - 89.5 + (index % 1000) * 0.000001;
    // Stays from -179.5 to just below 179.5, inside the bounds that the file head declares. The
    // product fits an int for indexes up to 20505.
    cache.longitude = ((index * 104729) % 359000) / 1000.0 - 179.5 + (index % 997) * 0.000001;
    cache.code = QStringLiteral("GC") + QString::number(kFirstCode + index, 16).toUpper();
    cache.difficulty = 1.0 + (index % 9) * 0.5;
    // Moves on once per nine indexes while the difficulty cycles, so 81 consecutive indexes cover
    // each pairing of the two. Index 10 gives 1.5 for both.
    cache.terrain = 1.0 + ((index / 9) % 9) * 0.5;
    cache.container = QString::fromLatin1(kContainers[index % kContainerKinds]);
    cache.available = index % 7 != 3;
    // Independent of availability, as 7 and 11 share no factor: index 5 is archived yet available,
    // index 38 archived and disabled.
    cache.archived = index % 11 == 5;
    return cache;
}

bool writePocketQuery(const QString &path, const PocketQueryOptions &options)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    // In the name the ampersand is replaced before the less-than sign; the other way round, "&lt;"
    // would become "&amp;lt;". The version and time go in unescaped, so they must already be valid
    // XML text.
    QByteArray out =
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
        "<gpx xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
        "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" version=\""
        + options.version.toUtf8()
        + "\" creator=\"Groundspeak Pocket Query\" "
          "xsi:schemaLocation=\"http://www.topografix.com/GPX/1/0 "
          "http://www.topografix.com/GPX/1/0/gpx.xsd "
          "http://www.groundspeak.com/cache/1/0 http://www.groundspeak.com/cache/1/0/cache.xsd\" "
          "xmlns=\"http://www.topografix.com/GPX/1/0\">\n"
          "  <name>"
        + options.name.toUtf8().replace('&', "&amp;").replace('<', "&lt;")
        + "</name>\n"
          "  <desc>Geocache file generated by Groundspeak</desc>\n"
          "  <author>Groundspeak</author>\n"
          "  <email>contact@groundspeak.com</email>\n"
          "  <time>"
        + options.time.toUtf8()
        + "</time>\n"
          "  <keywords>cache, geocache, groundspeak</keywords>\n"
          "  <bounds minlat=\"-89.5\" minlon=\"-179.5\" maxlat=\"89.5\" maxlon=\"179.5\" />\n";
    QList<int> indices = options.cacheIndices;
    // An explicit list replaces the range altogether; otherwise firstCache 5 with 3 caches gives
    // 5, 6 and 7.
    if (indices.isEmpty()) {
        for (int i = 0; i < options.caches; ++i)
            indices.append(options.firstCache + i);
    }
    for (const int index : indices) {
        appendCache(out, index, options);
        // Tested between caches, so a waypoint is never split and the buffer exceeds the limit by
        // one waypoint at most.
        if (out.size() > kFlushSize) {
            if (file.write(out) != out.size())
                return false;
            out.clear();
        }
    }
    out += "</gpx>\n";
    // QFile buffers its writes, so the flush is what lets a late failure such as a full disk reach
    // the return value.
    return file.write(out) == out.size() && file.flush();
}
