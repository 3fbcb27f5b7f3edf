// The command's own messages in the seven languages, kept apart from the window's tables.
#include "i18n/CommandTexts.h"

#include "i18n/Language.h"

namespace trajetix {

// Hands out the messages of one language as a reference into a table built on the first call and
// kept until the program ends, so callers take no copy and pay for the texts only once. The blocks
// follow the table's index order: 0 Portuguese, 1 English, 2 Spanish, 3 German, 4 French, 5
// Ukrainian, 6 Chinese. Placeholders %1 and %2 are left in the texts; in the result-file mismatch
// and the unreadable-address-file texts, %1 stands twice, so a single value fills both places when
// QString::arg is used.
const CommandTexts &commandTexts(int language)
{
    // Precondition: language must be an index isLanguageIndex accepts; Q_ASSERT checks this in
    // debug builds only, and the lookup below does no check of its own.
    Q_ASSERT(isLanguageIndex(language));
    // A function-local static is initialised exactly once, even with several threads calling at
    // the same time. Each inner brace fills CommandTexts by aggregate initialisation, so its
    // strings must stay in the order of the struct's members and in the same order in all seven
    // blocks; a block with too few strings leaves its last members as empty QStrings rather than
    // failing to compile. Numbers inside the texts follow each language's own digit grouping, as
    // in 8.192, 8,192 and 8 192.
    static const CommandTexts table[LanguageCount] = {
        {
            QStringLiteral("Não foi possível ler o arquivo da chave %1: %2."),
            QStringLiteral(
                "O arquivo da chave %1 não contém uma chave: a primeira linha tem mais de %2 bytes."),
            QStringLiteral("O arquivo da chave %1 pode ser lido por outros usuários (permissões %2): "
                           "torne-o privado com chmod 600."),
            QStringLiteral("Chave da API: "),
            QStringLiteral("O serviço em %1 não usa criptografia e não fica nesta máquina: a chave da API "
                           "passaria pela rede sem criptografia."),
            QStringLiteral("O arquivo de relatório %1 é o arquivo de endereços: o relatório o substituiria. "
                           "Escolha outro nome para --report."),
            QStringLiteral("O arquivo de relatório %1 é o arquivo de resultado: o relatório substituiria as "
                           "suas linhas. Escolha outro nome para --report."),
            QStringLiteral(
                "%1 não parece um arquivo de resultado (a sua linha %2 tem menos de quatro campos "
                "separados por \";\"), por isso não foi substituído. Confira a ordem dos dois nomes "
                "de arquivo ou use --force para substituí-lo."),
            QStringLiteral(
                "Linhas recusadas: %1. Execute mais tarde o mesmo comando com --retry-refused para "
                "consultá-las novamente."),
            QStringLiteral(
                "Interrompido. Todas as linhas gravadas até aqui foram mantidas: o mesmo comando com "
                "--resume continua a partir daí."),
            QStringLiteral("Interrompido. As linhas consultadas novamente até aqui foram mantidas: o mesmo "
                           "comando com --retry-refused consulta as demais outra vez."),
            QStringLiteral("Outra execução (trajetix-batch ou a janela) está gravando neste arquivo"),
            QStringLiteral("É o arquivo de endereços"),
            QStringLiteral("A linha %1 é longa demais para ser enviada (%2 bytes): a URL de uma consulta "
                           "pode ter no máximo 8.192 caracteres. A sua linha no resultado é gravada como "
                           "recusada, e a execução continua."),
            QStringLiteral("Um caractere Ctrl-Z na linha %1 encerra o arquivo de endereços: os %2 bytes "
                           "depois dele não são lidos."),
            QStringLiteral(
                "Um caractere Ctrl-Z na linha %1 encerra a entrada de endereços: o restante não é lido."),
            QStringLiteral("Linhas longas demais para serem enviadas (mais de 8.000 bytes), cujas linhas no "
                           "resultado serão recusadas sem consulta: %1."),
            QStringLiteral("A linha %1 do arquivo de resultado %2 foi gravada para outra linha que não a "
                           "linha %1 do arquivo de endereços: o arquivo de endereços mudou desde então, ou é "
                           "outro arquivo. Nada "
                           "foi enviado e o arquivo de resultado está como estava. Restaure o arquivo de "
                           "endereços ou grave em outro arquivo de resultado."),
            QStringLiteral(
                "Não é possível ler o arquivo de resultado %1: nada foi enviado e ele está como estava."),
            QStringLiteral("Não é possível ler o arquivo de endereços depois da linha %1: uma execução "
                           "terminaria ali, por isso só as suas primeiras %1 linhas são contadas."),
            QStringLiteral("Não foi possível gravar o arquivo de relatório %1."),
        },
        {
            QStringLiteral("The key file %1 cannot be read: %2."),
            QStringLiteral("The key file %1 holds no key: its first line is longer than %2 bytes."),
            QStringLiteral("The key file %1 can be read by other users (mode %2): make it private with "
                           "chmod 600."),
            QStringLiteral("API key: "),
            QStringLiteral("The endpoint %1 is neither encrypted nor on this machine: the API key would "
                           "travel over the network in clear text."),
            QStringLiteral("The report file %1 is the address file: the report would replace it. Choose "
                           "another name for --report."),
            QStringLiteral("The report file %1 is the result file: the report would replace its rows. Choose "
                           "another name for --report."),
            QStringLiteral("%1 does not look like a result file (its line %2 has fewer than four fields "
                           "separated by \";\"), so it was not replaced. Check the order of the two file "
                           "names, or add --force to replace it."),
            QStringLiteral("Refused rows: %1. Run the same command with --retry-refused later to ask them "
                           "again."),
            QStringLiteral(
                "Stopped. Every row written so far is kept: the same command with --resume goes on "
                "from there."),
            QStringLiteral("Stopped. The rows asked again so far are kept: the same command with "
                           "--retry-refused asks the others again."),
            QStringLiteral("Another run (trajetix-batch or the window) is writing to this file"),
            QStringLiteral("It is the address file"),
            QStringLiteral("Line %1 is too long to be sent (%2 bytes): a request's URL may hold at most "
                           "8,192 characters. Its row is written as refused, and the run goes on."),
            QStringLiteral(
                "A Ctrl-Z character on line %1 ends the address file: the %2 bytes after it are not read."),
            QStringLiteral(
                "A Ctrl-Z character on line %1 ends the address input: the rest of it is not read."),
            QStringLiteral("Lines too long to be sent (over 8,000 bytes), whose rows will be refused without "
                           "a request: %1."),
            QStringLiteral(
                "Row %1 of the result file %2 was written for another line than line %1 of the address file: "
                "the address file has changed since, or is another file. Nothing was sent, and the result "
                "file is as it was. Put "
                "the address file back as it was, or write to another result file."),
            QStringLiteral("The result file %1 cannot be read: nothing was sent, and it is as it was."),
            QStringLiteral("The address file cannot be read after its line %1: a run would end there, so "
                           "only its first %1 lines are counted."),
            QStringLiteral("The report file %1 could not be written."),
        },
        {
            QStringLiteral("No se puede leer el archivo de la clave %1: %2."),
            QStringLiteral(
                "El archivo de la clave %1 no contiene una clave: su primera línea tiene más de %2 "
                "bytes."),
            QStringLiteral(
                "Otros usuarios pueden leer el archivo de la clave %1 (permisos %2): hágalo privado "
                "con chmod 600."),
            QStringLiteral("Clave de API: "),
            QStringLiteral(
                "El servicio en %1 no está cifrado ni está en este equipo: la clave de API viajaría "
                "por la red sin cifrar."),
            QStringLiteral(
                "El archivo de informe %1 es el archivo de direcciones: el informe lo reemplazaría. "
                "Elija otro nombre para --report."),
            QStringLiteral(
                "El archivo de informe %1 es el archivo de resultados: el informe reemplazaría sus "
                "filas. Elija otro nombre para --report."),
            QStringLiteral(
                "%1 no parece un archivo de resultados (su línea %2 tiene menos de cuatro campos "
                "separados por \";\"), así que no se ha reemplazado. Compruebe el orden de los dos "
                "nombres de archivo o use --force para reemplazarlo."),
            QStringLiteral(
                "Filas rechazadas: %1. Ejecute más tarde el mismo comando con --retry-refused para "
                "consultarlas de nuevo."),
            QStringLiteral(
                "Detenido. Se conservan todas las filas escritas hasta ahora: el mismo comando con "
                "--resume continúa desde ahí."),
            QStringLiteral(
                "Detenido. Se conservan las filas consultadas de nuevo hasta ahora: el mismo comando "
                "con --retry-refused vuelve a consultar las demás."),
            QStringLiteral("Otra ejecución (trajetix-batch o la ventana) está escribiendo en este archivo"),
            QStringLiteral("Es el archivo de direcciones"),
            QStringLiteral(
                "La línea %1 es demasiado larga para enviarse (%2 bytes): la URL de una consulta admite como "
                "máximo 8.192 caracteres. Su fila se escribe como rechazada y la ejecución continúa."),
            QStringLiteral("Un carácter Ctrl-Z en la línea %1 termina el archivo de direcciones: los %2 "
                           "bytes que lo siguen no se leen."),
            QStringLiteral(
                "Un carácter Ctrl-Z en la línea %1 termina la entrada de direcciones: el resto no se lee."),
            QStringLiteral("Líneas demasiado largas para enviarse (más de 8.000 bytes), cuyas filas se "
                           "rechazarán sin consulta: %1."),
            QStringLiteral(
                "La fila %1 del archivo de resultados %2 se escribió para otra línea distinta de la línea %1 "
                "del archivo de direcciones: el archivo de direcciones ha cambiado desde entonces, o es otro "
                "archivo. No se ha "
                "enviado nada y el archivo de resultados está como estaba. Restaure el archivo de "
                "direcciones o escriba en otro archivo de resultados."),
            QStringLiteral(
                "No se puede leer el archivo de resultados %1: no se ha enviado nada y está como estaba."),
            QStringLiteral("No se puede leer el archivo de direcciones después de su línea %1: una ejecución "
                           "terminaría ahí, así que solo se cuentan sus primeras %1 líneas."),
            QStringLiteral("No se pudo escribir el archivo de informe %1."),
        },
        {
            QStringLiteral("Die Schlüsseldatei %1 kann nicht gelesen werden: %2."),
            QStringLiteral("Die Schlüsseldatei %1 enthält keinen Schlüssel: Die erste Zeile ist länger als "
                           "%2 Bytes."),
            QStringLiteral(
                "Die Schlüsseldatei %1 ist für andere Benutzer lesbar (Rechte %2): Schützen Sie sie "
                "mit chmod 600."),
            QStringLiteral("API-Schlüssel: "),
            QStringLiteral("Der Dienst unter %1 ist weder verschlüsselt noch auf diesem Rechner: Der "
                           "API-Schlüssel würde unverschlüsselt über das Netz gehen."),
            QStringLiteral("Die Berichtsdatei %1 ist die Adressdatei: Der Bericht würde sie ersetzen. Wählen "
                           "Sie einen anderen Namen für --report."),
            QStringLiteral(
                "Die Berichtsdatei %1 ist die Ergebnisdatei: Der Bericht würde ihre Zeilen ersetzen. "
                "Wählen Sie einen anderen Namen für --report."),
            QStringLiteral(
                "%1 sieht nicht wie eine Ergebnisdatei aus (ihre Zeile %2 hat weniger als vier durch "
                "\";\" getrennte Felder) und wurde deshalb nicht ersetzt. Prüfen Sie die Reihenfolge "
                "der beiden Dateinamen oder geben Sie --force an, um sie zu ersetzen."),
            QStringLiteral(
                "Abgelehnte Zeilen: %1. Führen Sie denselben Befehl später mit --retry-refused aus, "
                "um sie erneut abzufragen."),
            QStringLiteral(
                "Angehalten. Alle bisher geschriebenen Zeilen bleiben erhalten: Derselbe Befehl mit "
                "--resume macht dort weiter."),
            QStringLiteral(
                "Angehalten. Die bisher erneut abgefragten Zeilen bleiben erhalten: Derselbe Befehl "
                "mit --retry-refused fragt die übrigen erneut ab."),
            QStringLiteral(
                "Ein anderer Lauf (trajetix-batch oder das Fenster) schreibt gerade in diese Datei"),
            QStringLiteral("Das ist die Adressdatei"),
            QStringLiteral("Zeile %1 ist zu lang, um gesendet zu werden (%2 Bytes): Die URL einer Anfrage "
                           "darf höchstens 8.192 Zeichen enthalten. Ihre Ergebniszeile wird als abgelehnt "
                           "geschrieben, und der Lauf geht weiter."),
            QStringLiteral("Ein Strg-Z-Zeichen in Zeile %1 beendet die Adressdatei: Die %2 Bytes danach "
                           "werden nicht gelesen."),
            QStringLiteral(
                "Ein Strg-Z-Zeichen in Zeile %1 beendet die Adresseingabe: Der Rest wird nicht gelesen."),
            QStringLiteral("Zeilen, die zu lang zum Senden sind (über 8.000 Bytes) und ohne Anfrage als "
                           "abgelehnt geschrieben werden: %1."),
            QStringLiteral("Zeile %1 der Ergebnisdatei %2 wurde für eine andere Zeile geschrieben als Zeile "
                           "%1 der Adressdatei: Die Adressdatei hat sich seitdem geändert oder ist eine "
                           "andere Datei. Es wurde nichts "
                           "gesendet, und die Ergebnisdatei ist unverändert. Stellen Sie die Adressdatei "
                           "wieder her oder schreiben Sie in eine andere Ergebnisdatei."),
            QStringLiteral("Die Ergebnisdatei %1 kann nicht gelesen werden: Es wurde nichts gesendet, und "
                           "sie ist unverändert."),
            QStringLiteral("Die Adressdatei kann nach ihrer Zeile %1 nicht gelesen werden: Ein Lauf würde "
                           "dort enden, daher werden nur ihre ersten %1 Zeilen gezählt."),
            QStringLiteral("Die Berichtsdatei %1 konnte nicht geschrieben werden."),
        },
        {
            QStringLiteral("Impossible de lire le fichier de clé %1 : %2."),
            QStringLiteral(
                "Le fichier de clé %1 ne contient pas de clé : sa première ligne dépasse %2 octets."),
            QStringLiteral("Le fichier de clé %1 est lisible par d'autres utilisateurs (droits %2) : "
                           "rendez-le privé avec chmod 600."),
            QStringLiteral("Clé d'API : "),
            QStringLiteral("Le service à l'adresse %1 n'est ni chiffré ni sur cette machine : la clé d'API "
                           "circulerait en clair sur le réseau."),
            QStringLiteral("Le fichier de rapport %1 est le fichier d'adresses : le rapport le remplacerait. "
                           "Choisissez un autre nom pour --report."),
            QStringLiteral(
                "Le fichier de rapport %1 est le fichier de résultats : le rapport remplacerait ses "
                "lignes. Choisissez un autre nom pour --report."),
            QStringLiteral(
                "%1 ne ressemble pas à un fichier de résultats (sa ligne %2 a moins de quatre champs "
                "séparés par « ; »), il n'a donc pas été remplacé. Vérifiez l'ordre des deux noms "
                "de fichier, ou ajoutez --force pour le remplacer."),
            QStringLiteral(
                "Lignes refusées : %1. Relancez plus tard la même commande avec --retry-refused pour "
                "les demander à nouveau."),
            QStringLiteral(
                "Arrêté. Toutes les lignes écrites jusqu'ici sont conservées : la même commande avec "
                "--resume reprend à partir de là."),
            QStringLiteral("Arrêté. Les lignes redemandées jusqu'ici sont conservées : la même commande avec "
                           "--retry-refused redemande les autres."),
            QStringLiteral("Une autre exécution (trajetix-batch ou la fenêtre) écrit dans ce fichier"),
            QStringLiteral("C'est le fichier d'adresses"),
            QStringLiteral("La ligne %1 est trop longue pour être envoyée (%2 octets) : l'URL d'une requête "
                           "ne peut dépasser 8 192 caractères. Sa ligne de résultat est écrite comme "
                           "refusée, et l'exécution continue."),
            QStringLiteral("Un caractère Ctrl-Z à la ligne %1 termine le fichier d'adresses : les %2 octets "
                           "qui le suivent ne sont pas lus."),
            QStringLiteral(
                "Un caractère Ctrl-Z à la ligne %1 termine l'entrée d'adresses : la suite n'est pas lue."),
            QStringLiteral("Lignes trop longues pour être envoyées (plus de 8 000 octets), dont les lignes "
                           "de résultat seront refusées sans requête : %1."),
            QStringLiteral("La ligne %1 du fichier de résultats %2 a été écrite pour une autre ligne que la "
                           "ligne %1 du fichier d'adresses : le fichier d'adresses a changé depuis, ou c'est "
                           "un autre fichier. Rien n'a "
                           "été envoyé et le fichier de résultats est tel qu'il était. Remettez le fichier "
                           "d'adresses tel qu'il était, ou écrivez dans un autre fichier de résultats."),
            QStringLiteral("Impossible de lire le fichier de résultats %1 : rien n'a été envoyé et il est "
                           "tel qu'il était."),
            QStringLiteral("Le fichier d'adresses ne peut pas être lu après sa ligne %1 : une exécution "
                           "s'arrêterait là, seules ses %1 premières lignes sont donc comptées."),
            QStringLiteral("Impossible d'écrire le fichier de rapport %1."),
        },
        {
            QStringLiteral("Не вдалося прочитати файл ключа %1: %2."),
            QStringLiteral("Файл ключа %1 не містить ключа: його перший рядок довший за %2 байтів."),
            QStringLiteral("Файл ключа %1 можуть читати інші користувачі (права %2): зробіть його приватним "
                           "командою chmod 600."),
            QStringLiteral("Ключ API: "),
            QStringLiteral("Сервіс за адресою %1 не зашифрований і не на цьому комп’ютері: ключ API "
                           "передавався б мережею відкритим текстом."),
            QStringLiteral("Файл звіту %1 — це файл адрес: звіт замінив би його. Виберіть іншу назву для "
                           "--report."),
            QStringLiteral("Файл звіту %1 — це файл результатів: звіт замінив би його рядки. Виберіть іншу "
                           "назву для --report."),
            QStringLiteral("%1 не схожий на файл результатів (його рядок %2 має менше чотирьох полів, "
                           "розділених \";\"), тому його не замінено. Перевірте порядок двох назв файлів або "
                           "додайте --force, щоб замінити його."),
            QStringLiteral("Відхилених рядків: %1. Пізніше запустіть ту саму команду з --retry-refused, щоб "
                           "запитати їх знову."),
            QStringLiteral(
                "Зупинено. Усі записані досі рядки збережено: та сама команда з --resume продовжить "
                "звідти."),
            QStringLiteral("Зупинено. Повторно запитані досі рядки збережено: та сама команда з "
                           "--retry-refused запитає решту знову."),
            QStringLiteral("Інший запуск (trajetix-batch або вікно) зараз записує цей файл"),
            QStringLiteral("Це файл адрес"),
            QStringLiteral(
                "Рядок %1 задовгий, щоб його надіслати (%2 байтів): URL запиту може містити щонайбільше 8 "
                "192 символи. Його рядок результату записано як відхилений, і обробка триває."),
            QStringLiteral(
                "Символ Ctrl-Z у рядку %1 завершує файл адрес: %2 байтів після нього не читаються."),
            QStringLiteral("Символ Ctrl-Z у рядку %1 завершує введення адрес: решта не читається."),
            QStringLiteral("Рядків, задовгих для надсилання (понад 8 000 байтів), чиї рядки результату буде "
                           "відхилено без запиту: %1."),
            QStringLiteral(
                "Рядок %1 файлу результатів %2 записано для іншого рядка, ніж рядок %1 файлу адрес: файл "
                "адрес відтоді змінився або це інший файл. Нічого не надіслано, файл результатів залишився "
                "без змін. Поверніть "
                "файл адрес до попереднього стану або записуйте в інший файл результатів."),
            QStringLiteral(
                "Не вдалося прочитати файл результатів %1: нічого не надіслано, файл залишився без змін."),
            QStringLiteral("Файл адрес не вдається прочитати після рядка %1: обробка зупинилася б там, тож "
                           "враховано лише перші %1 рядків."),
            QStringLiteral("Не вдалося записати файл звіту %1."),
        },
        {
            QStringLiteral("无法读取密钥文件 %1：%2。"),
            QStringLiteral("密钥文件 %1 中没有密钥：其第一行超过 %2 字节。"),
            QStringLiteral("密钥文件 %1 可被其他用户读取（权限 %2）：请用 chmod 600 将其设为私有。"),
            QStringLiteral("API 密钥："),
            QStringLiteral("服务地址 %1 既未加密也不在本机上：API 密钥将以明文在网络上传输。"),
            QStringLiteral("报告文件 %1 就是地址文件：报告会将其覆盖。请为 --report 另选一个文件名。"),
            QStringLiteral("报告文件 %1 就是结果文件：报告会覆盖其中的行。请为 --report 另选一个文件名。"),
            QStringLiteral("%1 看起来不是结果文件（其第 %2 行以“;”分隔的字段少于四个），因此未被替换。"
                           "请检查两个文件名的顺序，或加上 --force 以替换它。"),
            QStringLiteral("被拒绝的行：%1。稍后用 --retry-refused 再次运行同一命令即可重新查询这些行。"),
            QStringLiteral("已停止。目前已写入的所有行均已保留：用 --resume 运行同一命令即可从中断处继续。"),
            QStringLiteral(
                "已停止。目前重新查询的行均已保留：用 --retry-refused 运行同一命令即可重新查询其余的行。"),
            QStringLiteral("另一个运行（trajetix-batch 或窗口）正在写入此文件"),
            QStringLiteral("它就是地址文件"),
            QStringLiteral("第 %1 行太长，无法发送（%2 字节）：请求的 URL 最多只能有 8,192 "
                           "个字符。其结果行记为被拒绝，运行继续。"),
            QStringLiteral("第 %1 行的 Ctrl-Z 字符结束了地址文件：其后的 %2 字节不会被读取。"),
            QStringLiteral("第 %1 行的 Ctrl-Z 字符结束了地址输入：其余部分不会被读取。"),
            QStringLiteral("过长而无法发送的行（超过 8,000 字节），其结果行将不经请求记为被拒绝：%1。"),
            QStringLiteral("结果文件 %2 的第 %1 行是为另一行写入的，而不是地址文件的第 %1 "
                           "行：地址文件此后已被修改，或者是另一个文件。未发送任何请求，结果文件保持原样。请"
                           "将地址文件恢复原样"
                           "，或写入另一个结果文件。"),
            QStringLiteral("无法读取结果文件 %1：未发送任何请求，文件保持原样。"),
            QStringLiteral("地址文件在第 %1 行之后无法读取：运行会在那里结束，因此只计算前 %1 行。"),
            QStringLiteral("无法写入报告文件 %1。"),
        },
    };
    // The returned reference points into the static table, so it stays valid for the rest of the
    // program.
    return table[language];
}

} // namespace trajetix
