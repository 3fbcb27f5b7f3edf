// The texts the window gained, in the seven languages.
// Every text is kept exactly as the program shows or writes it, blanks included.
#include "i18n/WindowTexts.h"

namespace trajetix {

// Returns a reference to a table built once, so the reference stays valid for the whole run and
// callers may keep it. Each row fills WindowTexts by position, in field order: stopButton,
// stoppedMessage, closeQuestion, yes, no, counts, resultFile, serviceReason and noAnswer. A field
// added to WindowTexts therefore needs a text at the same place in all seven rows. Otherwise the
// texts after it move into the wrong fields, or the new field stays empty.
const WindowTexts &windowTexts(int language)
{
    // The check runs only in builds where Q_ASSERT is active. Other builds index the table
    // unchecked, so callers must pass 0..6.
    Q_ASSERT(isLanguageIndex(language));
    // A function-local static, so it is built on the first call, and C++ makes that first build
    // thread-safe. The rows follow the Language enum: row 0 is Portuguese, row 1 English, and so
    // on to row 6, Chinese. The placeholders keep the same numbers in every language, so one call
    // order of QString::arg fits all rows. For example, filling the English counts text with 10,
    // 7, 2 and 1 gives "Rows: 10 — found 7, not found 2, refused 1."
    static const WindowTexts table[LanguageCount] = {
        {
            QStringLiteral("Parar"),
            QStringLiteral("Processamento interrompido. As linhas já processadas foram gravadas."),
            QStringLiteral("Há um processamento em andamento. Parar e fechar o programa?"),
            QStringLiteral("Sim"),
            QStringLiteral("Não"),
            QStringLiteral("Linhas: %1 — encontradas %2, não encontradas %3, recusadas %4."),
            QStringLiteral("Arquivo: %1"),
            QStringLiteral("Motivo informado pelo Google: %1"),
            QStringLiteral("%1 linhas ficaram sem resposta (falha de conexão)."),
        },
        {
            QStringLiteral("Stop"),
            QStringLiteral("Processing stopped. The rows already processed have been saved."),
            QStringLiteral("A run is in progress. Stop it and close the program?"),
            QStringLiteral("Yes"),
            QStringLiteral("No"),
            QStringLiteral("Rows: %1 — found %2, not found %3, refused %4."),
            QStringLiteral("File: %1"),
            QStringLiteral("Reason given by Google: %1"),
            QStringLiteral("%1 lines got no answer (connection failure)."),
        },
        {
            QStringLiteral("Detener"),
            QStringLiteral("Procesamiento detenido. Las filas ya procesadas se han guardado."),
            QStringLiteral("Hay un procesamiento en curso. ¿Detenerlo y cerrar el programa?"),
            QStringLiteral("Sí"),
            QStringLiteral("No"),
            QStringLiteral("Filas: %1 — encontradas %2, no encontradas %3, rechazadas %4."),
            QStringLiteral("Archivo: %1"),
            QStringLiteral("Motivo indicado por Google: %1"),
            QStringLiteral("%1 líneas quedaron sin respuesta (fallo de conexión)."),
        },
        {
            QStringLiteral("Anhalten"),
            QStringLiteral("Verarbeitung angehalten. Die bereits verarbeiteten Zeilen wurden gespeichert."),
            QStringLiteral("Eine Verarbeitung läuft. Anhalten und das Programm schließen?"),
            QStringLiteral("Ja"),
            QStringLiteral("Nein"),
            QStringLiteral("Zeilen: %1 — gefunden %2, nicht gefunden %3, abgelehnt %4."),
            QStringLiteral("Datei: %1"),
            QStringLiteral("Von Google genannter Grund: %1"),
            QStringLiteral("%1 Zeilen erhielten keine Antwort (Verbindungsfehler)."),
        },
        {
            QStringLiteral("Arrêter"),
            QStringLiteral("Traitement arrêté. Les lignes déjà traitées ont été enregistrées."),
            QStringLiteral("Un traitement est en cours. L'arrêter et fermer le programme ?"),
            QStringLiteral("Oui"),
            QStringLiteral("Non"),
            QStringLiteral("Lignes : %1 — trouvées %2, non trouvées %3, refusées %4."),
            QStringLiteral("Fichier : %1"),
            QStringLiteral("Motif indiqué par Google : %1"),
            QStringLiteral("%1 lignes sont restées sans réponse (échec de connexion)."),
        },
        {
            QStringLiteral("Зупинити"),
            QStringLiteral("Обробку зупинено. Уже оброблені рядки збережено."),
            QStringLiteral("Триває обробка. Зупинити її та закрити програму?"),
            QStringLiteral("Так"),
            QStringLiteral("Ні"),
            QStringLiteral("Рядків: %1 — знайдено %2, не знайдено %3, відхилено %4."),
            QStringLiteral("Файл: %1"),
            QStringLiteral("Причина від Google: %1"),
            QStringLiteral("%1 рядків залишилися без відповіді (збій з'єднання)."),
        },
        {
            QStringLiteral("停止"),
            QStringLiteral("处理已停止。已处理的行已保存。"),
            QStringLiteral("正在处理中。要停止并关闭程序吗？"),
            QStringLiteral("是"),
            QStringLiteral("否"),
            QStringLiteral("行数：%1 — 找到 %2，未找到 %3，被拒绝 %4。"),
            QStringLiteral("文件：%1"),
            QStringLiteral("Google 给出的原因：%1"),
            QStringLiteral("%1 行没有收到答复（连接失败）。"),
        },
    };
    // The language index is the row number itself, so French (4) returns the fifth row, whose stop
    // caption is "Arrêter".
    return table[language];
}

} // namespace trajetix
