// A part of an Office Open XML package parsed as a tree, and the namespace-blind name matching the
// readers use (elements and attributes are compared by their local name).
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>
#include <pugixml.hpp>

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

} // namespace office
