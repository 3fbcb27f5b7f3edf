// The command's own messages in the seven languages, kept apart from the window's tables.
#include "i18n/CommandTexts.h"

#include "i18n/Language.h"

namespace trajetix {

const CommandTexts &commandTexts(int language)
{
    Q_ASSERT(isLanguageIndex(language));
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
        },
    };
    return table[language];
}

} // namespace trajetix
