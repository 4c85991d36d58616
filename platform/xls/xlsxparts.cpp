/*
 * Builds the fixed XML parts of the .xlsx package as byte arrays: content types, package and
 * workbook relationships, the workbook's sheet list, one style, and the core and app properties.
 * Sheet parts are named worksheets/sheetN.xml with N from 1. The same N appears in the content
 * types, in the workbook relationships' rIdN and in the workbook's sheetId and r:id, so each
 * function must get the same sheet count and order. Sheet names are escaped; everything else is
 * constant text.
 */
#include "platform/xls/xlsxparts.h"

#include "platform/xls/xlsxsheetxml.h"

namespace {

// Placed at the start of every part built here.
const char *const kDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";
// The trailing slash lets a relationship type be formed by appending a name, such as "worksheet".
const char *const kOfficeRelationship =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
// The trailing dot lets a suffix complete the type, such as "styles+xml".
const char *const kSpreadsheetType = "application/vnd.openxmlformats-officedocument.spreadsheetml.";

// Text as element content.
QByteArray escapedText(const QString &text)
{
    // Converts to UTF-8, the encoding the declaration names, and escapes with the same function
    // the sheet parts use.
    QByteArray out;
    appendXlsxEscaped(out, text.toUtf8());
    return out;
}

// Text as an attribute's value in double quotes: " escaped too.
QByteArray escapedAttribute(const QString &text)
{
    // The quotes are replaced after escaping, so the inserted &quot; is not passed through the
    // escaping again.
    return escapedText(text).replace("\"", "&quot;");
}

QByteArray relationship(int id, const QByteArray &type, const QByteArray &target)
{
    // id 3 gives Id="rId3".
    return "<Relationship Id=\"rId" + QByteArray::number(id) + "\" Type=\"" + type +
           "\" Target=\"" + target + "\"/>";
}

QByteArray relationships(const QByteArray &list)
{
    return kDeclaration +
           QByteArray("<Relationships "
                      "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">") +
           list + "</Relationships>";
}

QByteArray sheetPart(int index)
{
    // Takes an index from 0: index 0 gives "worksheets/sheet1.xml", a path relative to xl/. That
    // is why the content types add "/xl/".
    return "worksheets/sheet" + QByteArray::number(index + 1) + ".xml";
}

} // namespace

QByteArray xlsxContentTypes(int sheetCount)
{
    // Default entries give a type by extension (every .rels and other .xml file). Override entries
    // then name the exact type of each part.
    const auto override = [](const QByteArray &part, const QByteArray &type) {
        return "<Override PartName=\"" + part + "\" ContentType=\"" + type + "\"/>";
    };
    QByteArray types =
        QByteArray(kDeclaration) +
        "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
        "<Default Extension=\"rels\" "
        "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
        "<Default Extension=\"xml\" ContentType=\"application/xml\"/>";
    types += override("/docProps/app.xml",
                      "application/vnd.openxmlformats-officedocument.extended-properties+xml");
    types += override("/docProps/core.xml",
                      "application/vnd.openxmlformats-package.core-properties+xml");
    types += override("/xl/styles.xml", kSpreadsheetType + QByteArray("styles+xml"));
    types +=
        override("/xl/theme/theme1.xml", "application/vnd.openxmlformats-officedocument.theme+xml");
    types += override("/xl/workbook.xml", kSpreadsheetType + QByteArray("sheet.main+xml"));
    // One override per sheet, matching the parts the writer adds for sheets 1 to N.
    for (int i = 0; i < sheetCount; ++i)
        types += override("/xl/" + sheetPart(i), kSpreadsheetType + QByteArray("worksheet+xml"));
    return types + "</Types>";
}

QByteArray xlsxPackageRelationships()
{
    // The package root links to the workbook and to the two property parts as rId1 to rId3, with
    // paths relative to the root.
    return relationships(
        relationship(1, kOfficeRelationship + QByteArray("officeDocument"), "xl/workbook.xml") +
        relationship(2,
                     "http://schemas.openxmlformats.org/package/2006/relationships/metadata/"
                     "core-properties",
                     "docProps/core.xml") +
        relationship(3, kOfficeRelationship + QByteArray("extended-properties"),
                     "docProps/app.xml"));
}

QByteArray xlsxWorkbookRelationships(int sheetCount)
{
    QByteArray list;
    // Sheets take rId1 to rIdN, the r:id values xlsxWorkbook writes. The theme and styles follow:
    // with 2 sheets they are rId3 and rId4.
    for (int i = 0; i < sheetCount; ++i)
        list += relationship(i + 1, kOfficeRelationship + QByteArray("worksheet"), sheetPart(i));
    list +=
        relationship(sheetCount + 1, kOfficeRelationship + QByteArray("theme"), "theme/theme1.xml");
    list += relationship(sheetCount + 2, kOfficeRelationship + QByteArray("styles"), "styles.xml");
    return relationships(list);
}

QByteArray xlsxWorkbook(const QStringList &sheetNames)
{
    // The attributes in this fixed header are written as they stand.
    QByteArray book =
        QByteArray(kDeclaration) +
        "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
        "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
        "<fileVersion appName=\"xl\" lastEdited=\"4\" lowestEdited=\"4\" rupBuild=\"4505\"/>"
        "<workbookPr defaultThemeVersion=\"124226\"/><bookViews><workbookView xWindow=\"240\" "
        "yWindow=\"15\" windowWidth=\"16095\" windowHeight=\"9660\"/></bookViews><sheets>";
    for (int i = 0; i < sheetNames.size(); ++i) {
        const QByteArray id = QByteArray::number(i + 1);
        // sheetId and r:id both use i + 1. The name is escaped as an attribute because it sits
        // inside double quotes.
        book += "<sheet name=\"" + escapedAttribute(sheetNames[i]) + "\" sheetId=\"" + id +
                "\" r:id=\"rId" + id + "\"/>";
    }
    // fullCalcOnLoad asks the reader to recalculate the workbook when it opens it.
    return book + "</sheets><calcPr calcId=\"124519\" fullCalcOnLoad=\"1\"/></workbook>";
}

QByteArray xlsxStyles()
{
    // There is one font, one border and a single cellXfs entry, index 0, which is the default
    // format every cell gets. The two fills are the "none" and "gray125" patterns the format
    // expects first.
    return kDeclaration +
           QByteArray(
               "<styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
               "<fonts count=\"1\"><font><sz val=\"11\"/><color theme=\"1\"/>"
               "<name val=\"Calibri\"/><family val=\"2\"/><scheme val=\"minor\"/></font></fonts>"
               "<fills count=\"2\"><fill><patternFill patternType=\"none\"/></fill>"
               "<fill><patternFill patternType=\"gray125\"/></fill></fills>"
               "<borders count=\"1\"><border><left/><right/><top/><bottom/><diagonal/></border>"
               "</borders><cellStyleXfs count=\"1\">"
               "<xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/></cellStyleXfs>"
               "<cellXfs count=\"1\">"
               "<xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\"/></cellXfs>"
               "<cellStyles count=\"1\"><cellStyle name=\"Normal\" xfId=\"0\" builtinId=\"0\"/>"
               "</cellStyles><dxfs count=\"0\"/><tableStyles count=\"0\" "
               "defaultTableStyle=\"TableStyleMedium9\" defaultPivotStyle=\"PivotStyleLight16\"/>"
               "</styleSheet>");
}

QByteArray xlsxCoreProperties(const QDateTime &created)
{
    // The time is converted to UTC and marked with Z, so a local time passed in is still stored
    // correctly. Created and modified get the same value.
    const QByteArray time =
        created.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ssZ")).toLatin1();
    return kDeclaration +
           QByteArray(
               "<cp:coreProperties xmlns:cp=\"http://schemas.openxmlformats.org/package/2006/"
               "metadata/core-properties\" xmlns:dc=\"http://purl.org/dc/elements/1.1/\" "
               "xmlns:dcterms=\"http://purl.org/dc/terms/\" "
               "xmlns:dcmitype=\"http://purl.org/dc/dcmitype/\" "
               "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"><dc:creator></dc:creator>"
               "<cp:lastModifiedBy></cp:lastModifiedBy>"
               "<dcterms:created xsi:type=\"dcterms:W3CDTF\">") +
           time + "</dcterms:created><dcterms:modified xsi:type=\"dcterms:W3CDTF\">" + time +
           "</dcterms:modified></cp:coreProperties>";
}

QByteArray xlsxAppProperties(const QStringList &sheetNames)
{
    // The count is written twice: as the Worksheets heading's value and as the size of the titles
    // vector. Both must equal the number of names listed below.
    const QByteArray count = QByteArray::number(sheetNames.size());
    QByteArray app =
        QByteArray(kDeclaration) +
        "<Properties xmlns=\"http://schemas.openxmlformats.org/officeDocument/2006/"
        "extended-properties\" xmlns:vt=\"http://schemas.openxmlformats.org/officeDocument/2006/"
        "docPropsVTypes\"><Application>Microsoft Excel</Application><DocSecurity>0</DocSecurity>"
        "<ScaleCrop>false</ScaleCrop><HeadingPairs><vt:vector size=\"2\" baseType=\"variant\">"
        "<vt:variant><vt:lpstr>Worksheets</vt:lpstr></vt:variant><vt:variant><vt:i4>" +
        count +
        "</vt:i4></vt:variant></vt:vector></HeadingPairs><TitlesOfParts><vt:vector size=\"" +
        count + "\" baseType=\"lpstr\">";
    // Each name is escaped as element text, in the same order as the sheets.
    for (const QString &name : sheetNames)
        app += "<vt:lpstr>" + escapedText(name) + "</vt:lpstr>";
    return app + "</vt:vector></TitlesOfParts><Company></Company><LinksUpToDate>false"
                 "</LinksUpToDate><SharedDoc>false</SharedDoc><HyperlinksChanged>false"
                 "</HyperlinksChanged><AppVersion>12.0000</AppVersion></Properties>";
}
