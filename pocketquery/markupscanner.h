#pragma once

#include "pocketquery/readbounds.h"

#include <QByteArray>
#include <QtGlobal>

// Follows the markup of a document character by character, without parsing it, and finds the
// first place where the document passes one of the read bounds, so that no reader ever spends
// more than linear time or bounded memory on it. It sees each code unit as a byte: below 0x80
// an ASCII character, anything else a character that is never markup.
class MarkupScanner
{
public:
    // unitBytes: bytes per code unit, so that the byte bounds apply; documentStart: the units
    // before the first character (a byte order mark).
    MarkupScanner(int unitBytes, qint64 documentStart);

    // Scans the next units. Returns how many of them lie before the first bound passed, or up
    // to the end of the XML declaration (then takeDeclarationEnd() says so, once).
    qint64 scan(const uchar *units, qint64 count);

    ReadBound passed() const { return bound; }
    // True right after the XML declaration was scanned; the call clears it.
    bool takeDeclarationEnd();
    // The XML declaration's encoding name; empty without one.
    QByteArray declaredEncoding() const;
    qint64 position() const { return offset; }

private:
    enum class State : quint8 {
        Text,
        Reference,
        Open,
        Bang,
        StartTag,
        AttributeValue,
        EndTag,
        ProcessingInstruction,
        Comment,
        CData,
        Declaration,
        DeclarationLiteral,
        Subset,
        SubsetLiteral,
        SubsetComment,
        SubsetProcessingInstruction,
    };

    const uchar *skip(const uchar *at, const uchar *end);
    // One unit of any state; false when a bound is passed at it.
    bool step(uchar c);
    void startReference(State returnTo);
    bool stepReference(uchar c);
    // False when the character turned out to belong to a declaration of another kind.
    bool stepBang(uchar c);
    bool stepSubset(uchar c);
    void startToken(qint64 at, qint64 limitUnits);
    void endMarkup();
    bool pass(ReadBound passedBound);
    bool tokenTooLong(qint64 unitsInToken) const { return unitsInToken > tokenLimit; }
    // A size bound passes between characters, never inside a UTF-8 sequence.
    bool continuesCharacter(uchar c) const { return splitsCharacters && (c & 0xC0) == 0x80; }

    const qint64 tagLimit;
    const qint64 textLimit;
    const qint64 subsetLimit;
    const qint64 documentStart;
    const bool splitsCharacters;   // one byte per unit: a size bound waits for the next character

    State state = State::Text;
    State referenceReturn = State::Text;
    ReadBound bound = ReadBound::None;
    qint64 offset = 0;          // units scanned so far
    qint64 tokenStart = 0;
    qint64 tokenLimit;
    qint64 subsetUnits = 0;     // of the current DOCTYPE, counted apart from its other units
    char referenceName[5] = {};   // first characters only: enough to tell the predefined entities
    qint64 referenceLength = 0;
    char keyword[7] = {};         // after "<!"
    qsizetype keywordLength = 0;
    QByteArray declaration;     // the XML declaration, while it is scanned
    bool recordingDeclaration = false;
    bool declarationEnd = false;
    uchar quote = 0;
    int terminatorMatched = 0;  // of "-->", "?>" or "]]>"
    int subsetOpen = 0;         // of "<!--" or "<?" inside the subset
    bool parameterReferenceStarted = false;
    int attributes = 0;
    int entityReferences = 0;
    int parameterEntityReferences = 0;
};
