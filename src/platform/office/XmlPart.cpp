#include "platform/office/XmlPart.h"

#include <QXmlStreamReader>

#include "platform/office/ReadError.h"
#include "platform/office/ZipPackage.h"

#include <cstring>

namespace office {

XmlPart::XmlPart(const ZipPackage& package, const QString& part) : bytes_(package.read(part))
{
    const pugi::xml_parse_result result = document_.load_buffer_inplace(
        bytes_.data(), size_t(bytes_.size()), pugi::parse_default | pugi::parse_ws_pcdata);
    if (!result)
        throw ReadError(QStringLiteral("its part %1 is not well-formed (%2 at byte %3)")
                            .arg(part, QString::fromUtf8(result.description()))
                            .arg(result.offset));
}

const char* localName(const char* name)
{
    const char* colon = std::strrchr(name, ':');
    return colon ? colon + 1 : name;
}

bool isNamed(const pugi::xml_node& node, const char* name)
{
    return node.type() == pugi::node_element && std::strcmp(localName(node.name()), name) == 0;
}

pugi::xml_node child(const pugi::xml_node& node, const char* name)
{
    for (pugi::xml_node c : node.children())
        if (isNamed(c, name))
            return c;
    return {};
}

pugi::xml_attribute attribute(const pugi::xml_node& node, const char* name)
{
    for (pugi::xml_attribute a : node.attributes())
        if (std::strcmp(localName(a.name()), name) == 0)
            return a;
    return {};
}

QString text(const pugi::xml_attribute& attribute)
{
    return QString::fromUtf8(attribute.value());
}

QString attributeValue(const QXmlStreamReader& xml, QStringView name)
{
    for (const QXmlStreamAttribute& attribute : xml.attributes())
        if (attribute.name() == name)
            return attribute.value().toString();
    return {};
}

} // namespace office
