/*
 * Path lookups over a DOM tree for the bridge's XML files. Each step of a "/"-separated path takes
 * the first child element whose name, after any prefix, matches without regard to case (MyFindNode
 * through NodeLocalName). GetSingleNode can also create the missing steps, while
 * TrySelectSingleNode and TryGetSingleNodeStrValue only read.
 */
#include "gui/host/BridgeXml.h"

#include "base/text/Ansi.h"

#include <QStringList>

#include <stdexcept>

namespace sg {

QString NodeLocalName(const QString& name) {
    const qsizetype colon = name.indexOf(QLatin1Char(':'));
    // For example "x:Result" gives "Result", and "Result" stays whole.
    return colon < 0 ? name : name.mid(colon + 1);
}

QDomElement MyFindNode(const QDomNode& parent, const QString& name) {
    for (QDomElement child = parent.firstChildElement(); !child.isNull(); child = child.nextSiblingElement()) {
        if (NodeLocalName(child.tagName()).compare(name, Qt::CaseInsensitive) == 0) return child;
    }
    return {};
}

QDomElement GetSingleNode(QDomNode node, const QString& path, bool create) {
    // Empty parts are skipped, so "/mail//Result/" walks mail, then Result; an empty path returns
    // a null element.
    const QStringList names = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QDomElement found;
    for (qsizetype i = 0; i < names.size(); ++i) {
        found = MyFindNode(node, names[i]);
        if (found.isNull()) {
            if (create) {
                found = node.ownerDocument().createElement(names[i]);
                // On the document node itself the new element is appended at the top level of the
                // document.
                if (node.isDocument())
                    node.toDocument().appendChild(found);
                else
                    node.appendChild(found);
            } else if (i + 1 < names.size()) {
                // Only a missing step before the last one throws; the path in the message is
                // turned into Windows-1250 like the rest of the text.
                throw std::runtime_error(Utf8ToAnsi("V XML nenalezen prvek ") + Utf8ToAnsi(path.toStdString()));
            } else {
                return {};
            }
        }
        node = found;
    }
    return found;
}

// Each step searches only the element found by the step before it.
QDomElement TrySelectSingleNode(const QDomNode& node, const QString& path) {
    QDomNode at = node;
    QDomElement found;
    for (const QString& name : path.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        found = MyFindNode(at, name);
        if (found.isNull()) return {};
        at = found;
    }
    return found;
}

QString TryGetSingleNodeStrValue(const QDomNode& node, const QString& path) {
    const QDomElement element = TrySelectSingleNode(node, path);
    return element.isNull() ? QString() : element.text();
}

}  // namespace sg
