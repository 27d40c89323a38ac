/*
 * Builds the XML answer in memory, appending one video element per result between fixed opening
 * and closing tags.
 */
#include "support/search_answer.h"

QByteArray SearchAnswer(int results) {
    QByteArray answer = "<?xml version=\"1.0\"?><results>\n";
    // Result 3 gets docid 1000003; zero results leave an empty results element.
    for (int i = 0; i < results; ++i)
        answer += "  <video>\n    <id>" + QByteArray::number(i) + "</id>\n    <title>Result number " +
                  QByteArray::number(i) + " &amp; a title of ordinary length for a video</title>\n" +
                  "    <url>http://video.example/videoplay?docid=" + QByteArray::number(1000000 + i) +
                  "&amp;hl=en</url>\n    <description>Some words about it.</description>\n  </video>\n";
    answer += "</results>\n";
    return answer;
}
