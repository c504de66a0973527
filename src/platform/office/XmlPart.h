// A part of an Office Open XML package parsed as a tree, and the namespace-blind name matching the
// readers use (elements and attributes are compared by their local name).
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>
#include <pugixml.hpp>

class QIODevice;
class QXmlStreamReader;

namespace office {

class ZipPackage;

class XmlPart {
public:
    XmlPart(const ZipPackage& package, const QString& part);   // throws ReadError
    pugi::xml_node root() const { return document_.document_element(); }

private:
    QByteArray bytes_;   // parsed in place: the tree points into it
    pugi::xml_document document_;
};

// The element or attribute name without its namespace prefix.
const char* localName(const char* name);
bool isNamed(const pugi::xml_node& node, const char* name);
pugi::xml_node child(const pugi::xml_node& node, const char* name);
pugi::xml_attribute attribute(const pugi::xml_node& node, const char* name);
QString text(const pugi::xml_attribute& attribute);
// An attribute of the element a stream reader stands on, by its local name.
QString attributeValue(const QXmlStreamReader& xml, QStringView name);

// The streamed parts are read by the same rules:
// - Elements nest at most kMaxXmlDepth deep (the root element at depth 1); a part nested deeper
//   is refused, wherever its deep markup lies.
// - A part whose document type declares an external entity is refused: such an entity is never
//   fetched, so its references would read as nothing.
constexpr int kMaxXmlDepth = 100;

// Reads up to the part's root element; false when there is none or the part is refused.
bool readRootElement(QXmlStreamReader& xml);
// Skips the element the reader stands on, which lies at depth, with all it holds.
void skipElement(QXmlStreamReader& xml, int depth);
// Raises the reader's error for markup nested beyond kMaxXmlDepth.
void raiseTooDeep(QXmlStreamReader& xml);
// Why the reading of a streamed part failed: the device's failure (damaged data, a stopped read),
// the nesting, the entity or the XML error with its line.
QString xmlFailure(const QXmlStreamReader& xml, const QIODevice& device, const QString& part);

} // namespace office
