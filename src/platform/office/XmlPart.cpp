#include "platform/office/XmlPart.h"

#include <QXmlStreamReader>

#include "platform/office/ReadError.h"
#include "platform/office/ZipPackage.h"

#include <cstring>

namespace office {

XmlPart::XmlPart(const ZipPackage& package, const QString& part) : bytes_(package.read(part))
{
    // The extra flag keeps text nodes made only of whitespace, which the default parse drops.
    const pugi::xml_parse_result result = document_.load_buffer_inplace(
        bytes_.data(), size_t(bytes_.size()), pugi::parse_default | pugi::parse_ws_pcdata);
    if (!result)
        throw ReadError(QStringLiteral("its part %1 is not well-formed (%2 at byte %3)")
                            .arg(part, QString::fromUtf8(result.description()))
                            .arg(result.offset));
}

const char* localName(const char* name)
{
    // "r:id" gives "id"; a name without a colon is returned whole. The result points into the
    // argument.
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

namespace {

const QString kTooDeep = QStringLiteral("nested too deeply");
const QString kExternalEntity = QStringLiteral("external entity ");

} // namespace

bool readRootElement(QXmlStreamReader& xml)
{
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement())
            return true;
        if (xml.isDTD()) {
            for (const QXmlStreamEntityDeclaration& entity : xml.entityDeclarations()) {
                if (!entity.systemId().isEmpty() || !entity.publicId().isEmpty()) {
                    xml.raiseError(kExternalEntity + entity.name().toString());
                    return false;
                }
            }
        }
    }
    return false;
}

void skipElement(QXmlStreamReader& xml, int depth)
{
    int inner = 0;
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::StartElement && depth + ++inner > kMaxXmlDepth) {
            raiseTooDeep(xml);
            return;
        }
        if (token == QXmlStreamReader::EndElement && inner-- == 0)
            return;
    }
}

void raiseTooDeep(QXmlStreamReader& xml)
{
    xml.raiseError(kTooDeep);
}

QString xmlFailure(const QXmlStreamReader& xml, const QIODevice& device, const QString& part)
{
    const QString failure = ZipPackage::streamFailure(device);
    if (!failure.isEmpty())
        return failure;
    if (xml.errorString() == kTooDeep)
        return QStringLiteral("its part %1 is nested too deeply").arg(part);
    if (xml.errorString().startsWith(kExternalEntity))
        return QStringLiteral("its part %1 declares the %2 \"%3\", which is not read")
            .arg(part, kExternalEntity.trimmed(), xml.errorString().mid(kExternalEntity.size()));
    return QStringLiteral("its part %1 is not well-formed (%2 at line %3)").arg(part, xml.errorString()).arg(xml.lineNumber());
}

} // namespace office
