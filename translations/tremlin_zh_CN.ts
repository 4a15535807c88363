<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>ClinfoCreate</name>
    <message>
        <source>Creates the local appearance database.</source>
        <translation>创建本地外观数据库。</translation>
    </message>
    <message>
        <source>database file to create</source>
        <translation>要创建的数据库文件</translation>
    </message>
    <message>
        <source>fill row 1 with the sample look</source>
        <translation>用示例外观填写第 1 行</translation>
    </message>
    <message>
        <source>replace FILE when it exists</source>
        <translation>FILE 已存在时替换它</translation>
    </message>
    <message>
        <source>only save the sample pictures as PNG into FOLDER</source>
        <translation>只把示例图片以 PNG 格式保存到 FOLDER</translation>
    </message>
    <message>
        <source>%1 already exists; it is left as it is (use --replace).</source>
        <translation>%1 已存在，保持不变（要替换请用 --replace）</translation>
    </message>
    <message>
        <source>Cannot move %1 to %2. Check that the folder is writable.</source>
        <translation>无法把 %1 移动到 %2。请检查该文件夹是否可写</translation>
    </message>
</context>
<context>
    <name>ErrorGuard</name>
    <message>
        <source>An unknown error occurred. Try the action again; if it&apos;s repeated, restart the program</source>
        <translation>发生未知错误。请再试一次；如果仍然出错，请重新启动程序</translation>
    </message>
</context>
<context>
    <name>FirebirdClient</name>
    <message>
        <source>unknown database error</source>
        <translation>未知的数据库错误</translation>
    </message>
    <message>
        <source>The database %1 is not created: the file already exists. Remove it or choose another name.</source>
        <translation>未创建数据库 %1：该文件已存在。请删除它或换一个名称</translation>
    </message>
    <message>
        <source>The database client library cannot be loaded. Install the package libfbclient2.</source>
        <translation>无法加载数据库客户端库。请安装软件包 libfbclient2</translation>
    </message>
    <message>
        <source>The database client library lacks its creation calls. Install the package libfbclient2 of version 3 or later.</source>
        <translation>数据库客户端库缺少创建数据库的调用。请安装 3 或更高版本的软件包 libfbclient2</translation>
    </message>
    <message>
        <source>The database %1 cannot be created. Check that its folder exists and is writable.</source>
        <translation>无法创建数据库 %1。请检查其文件夹是否存在且可写</translation>
    </message>
</context>
<context>
    <name>GuiStart</name>
    <message>
        <source>%1 cannot start: it needs a graphical display, and DISPLAY is not set. Start it in a desktop session, or under a virtual display (xvfb-run %1); %1 --help lists its options.</source>
        <translation>%1 无法启动：它需要图形显示，但未设置 DISPLAY。请在桌面会话中启动它，或在虚拟显示中运行（xvfb-run %1）；%1 --help 列出它的选项。</translation>
    </message>
    <message>
        <source>Brastel, the client shell of the Tremlin desktop.</source>
        <translation>Brastel，Tremlin 桌面的客户端外壳程序。</translation>
    </message>
    <message>
        <source>Ovido, the appearance configuration tool of the Tremlin desktop.</source>
        <translation>Ovido，Tremlin 桌面的外观配置工具。</translation>
    </message>
    <message>
        <source>%1 cannot start: the display &quot;%2&quot; cannot be used. Check that it is running and that DISPLAY names it, or start the program under a virtual display (xvfb-run %1).</source>
        <translation>%1 无法启动：无法使用显示“%2”。请检查它是否在运行、DISPLAY 是否指向它，或在虚拟显示中启动程序（xvfb-run %1）。</translation>
    </message>
</context>
<context>
    <name>LoginPlugin</name>
    <message>
        <source>Cannot load the login plug-in %1, so nobody can sign in. Put the plug-in beside the program or reinstall the program.</source>
        <translation>无法加载登录插件 %1，因此无法登录。请把该插件放在程序旁边，或重新安装程序</translation>
    </message>
    <message>
        <source>The login plug-in %1 has no entry point %2: it is no login plug-in of this program. Put the right plug-in beside the program.</source>
        <translation>登录插件 %1 没有入口点 %2：它不是本程序的登录插件。请把正确的插件放在程序旁边</translation>
    </message>
    <message>
        <source>The login plug-in %1 failed with an unknown error. Start the program again.</source>
        <translation>登录插件 %1 发生未知错误。请重新启动程序</translation>
    </message>
</context>
<context>
    <name>ModuleCatalogue</name>
    <message>
        <source>The icon is not a bitmap (%1 bytes).</source>
        <translation>该图标不是位图（%1 字节）</translation>
    </message>
    <message>
        <source>The module tree cannot be built: a target of the catalogue is missing.</source>
        <translation>无法建立模块树：缺少模块目录的目标控件</translation>
    </message>
    <message>
        <source>The module catalogue cannot be fetched, so no module can be opened. Check the connection to the application server and start the program again.</source>
        <translation>无法获取模块目录，因此无法打开任何模块。请检查与应用服务器的连接，然后重新启动程序</translation>
    </message>
    <message>
        <source>Catalogue row id %1 (&quot;%2&quot;) names parent fid %3, which has no node: the parent comes later, is not granted or does not exist. The rows from here on are not shown; ask the administrator to correct the catalogue.</source>
        <translation>模块目录中 id 为 %1 的行（“%2”）指定的上级 fid %3 没有节点：上级排在后面、未被授权或不存在。从此行起的各行不显示；请让管理员更正模块目录</translation>
    </message>
    <message>
        <source>The icon of catalogue row id %1 (&quot;%2&quot;) cannot be shown. The rows from here on are not shown; ask the administrator to correct the catalogue.</source>
        <translation>无法显示模块目录中 id 为 %1 的行（“%2”）的图标。从此行起的各行不显示；请让管理员更正模块目录</translation>
    </message>
</context>
<context>
    <name>ModuleHost</name>
    <message>
        <source>The module library &quot;%1&quot; lies outside the directory %2: it is not loaded. Ask the administrator to correct the module&apos;s name in the catalogue.</source>
        <translation>模块库“%1”位于目录 %2 之外，未加载。请让管理员更正模块目录中的模块名称</translation>
    </message>
    <message>
        <source>The module %1 failed while creating its form. Open it again; if it keeps failing, ask the administrator.</source>
        <translation>模块 %1 创建窗体时出错。请重新打开它；如果仍然出错，请联系管理员</translation>
    </message>
</context>
<context>
    <name>PositionString</name>
    <message>
        <source>&apos;%1&apos; is not a valid integer value</source>
        <translation>“%1”不是有效的整数值</translation>
    </message>
</context>
<context>
    <name>SampleLook</name>
    <message>
        <source>Cannot encode a sample picture as %1.</source>
        <translation>无法把示例图片编码为 %1</translation>
    </message>
    <message>
        <source>Cannot encode the sample icon.</source>
        <translation>无法编码示例图标</translation>
    </message>
    <message>
        <source>Cannot save %1. Check that the folder exists and is writable.</source>
        <translation>无法保存 %1。请检查文件夹是否存在且可写</translation>
    </message>
</context>
<context>
    <name>SoapFault</name>
    <message>
        <source>The reply of the application server at %1 is not a SOAP message. Check that &quot;url&quot; in section &quot;Server&quot; of Config.ini names the application server.</source>
        <translation>应用服务器 %1 的应答不是 SOAP 消息。请检查 Config.ini 中“Server”节的“url”是否指向应用服务器</translation>
    </message>
    <message>
        <source>The application server at %1 answered with an error. Check the keys of section &quot;Server&quot; in Config.ini, or ask the server&apos;s administrator.</source>
        <translation>应用服务器 %1 返回了错误。请检查 Config.ini 中“Server”节的各键，或联系服务器管理员</translation>
    </message>
    <message>
        <source>The application server at %1 cannot be reached. Check that it is running and that &quot;url&quot; in section &quot;Server&quot; of Config.ini names it, then try again.</source>
        <translation>无法连接应用服务器 %1。请检查它是否在运行，以及 Config.ini 中“Server”节的“url”是否指向它，然后重试</translation>
    </message>
</context>
<context>
    <name>TIBDatabase</name>
    <message>
        <source>The local database cannot be used: the database driver QIBASE is not installed. Install the package libqt5sql5-ibase.</source>
        <translation>无法使用本地数据库：未安装数据库驱动 QIBASE。请安装软件包 libqt5sql5-ibase</translation>
    </message>
    <message>
        <source>SQL dialect %1 is not supported; use dialect 3.</source>
        <translation>不支持 SQL 方言 %1；请使用方言 3</translation>
    </message>
    <message>
        <source>The local database %1 cannot be opened. Check that the file exists and is readable, and the keys &quot;file&quot; and &quot;pwd&quot; in section &quot;Local&quot; of Config.ini.</source>
        <translation>无法打开本地数据库 %1。请检查该文件是否存在且可读，并检查 Config.ini 中“Local”节的“file”和“pwd”键</translation>
    </message>
</context>
<context>
    <name>TIBQuery</name>
    <message>
        <source>The local database cannot read the first row. Try again.</source>
        <translation>本地数据库无法读取第一行。请重试</translation>
    </message>
    <message>
        <source>The local database cannot read the next row. Try again.</source>
        <translation>本地数据库无法读取下一行。请重试</translation>
    </message>
    <message>
        <source>The query is not open: %1</source>
        <translation>查询未打开：%1</translation>
    </message>
    <message>
        <source>The column &quot;%1&quot; is missing from the local database; the file may belong to another version.</source>
        <translation>本地数据库中缺少列“%1”；该文件可能属于其他版本</translation>
    </message>
    <message>
        <source>The column &quot;%1&quot; of the local database does not hold a number. Correct it with Ovido.</source>
        <translation>本地数据库的列“%1”不是数字。请用 Ovido 更正</translation>
    </message>
    <message>
        <source>The picture in column &quot;%1&quot; cannot be shown. Store another picture there with Ovido.</source>
        <translation>无法显示列“%1”中的图片。请用 Ovido 存入另一张图片</translation>
    </message>
    <message>
        <source>The icon in column &quot;%1&quot; cannot be shown. Store another icon there with Ovido.</source>
        <translation>无法显示列“%1”中的图标。请用 Ovido 存入另一个图标</translation>
    </message>
</context>
<context>
    <name>TIBStatement</name>
    <message>
        <source>The statement has no database or transaction.</source>
        <translation>该语句没有数据库或事务</translation>
    </message>
    <message>
        <source>The statement has no text.</source>
        <translation>该语句没有内容</translation>
    </message>
    <message>
        <source>The local database does not accept a statement of this program; the file may belong to another version. Recreate it or ask the administrator.</source>
        <translation>本地数据库不接受本程序的语句；该文件可能属于其他版本。请重新创建它或联系管理员</translation>
    </message>
    <message>
        <source>The local database cannot carry out the statement. Check that the file is writable, then try again.</source>
        <translation>本地数据库无法执行该语句。请检查文件是否可写，然后重试</translation>
    </message>
</context>
<context>
    <name>TIBTransaction</name>
    <message>
        <source>The transaction has no database.</source>
        <translation>该事务没有数据库</translation>
    </message>
    <message>
        <source>The transaction is already active.</source>
        <translation>该事务已经开始</translation>
    </message>
    <message>
        <source>The local database cannot start a transaction. Try again; if it keeps failing, restart the program.</source>
        <translation>本地数据库无法开始事务。请重试；如果仍然出错，请重新启动程序</translation>
    </message>
    <message>
        <source>Nothing to save: the transaction is not active. Make the change again, then save it.</source>
        <translation>没有可保存的内容：事务未开始。请重新修改，然后保存</translation>
    </message>
    <message>
        <source>The changes cannot be saved in the local database. Check that the file is writable and that the disk has room, then try again.</source>
        <translation>无法把修改保存到本地数据库。请检查文件是否可写、磁盘是否有空间，然后重试</translation>
    </message>
</context>
<context>
    <name>TlsTrust</name>
    <message>
        <source>The certificate file %1 cannot be read: %2</source>
        <translation>无法读取证书文件 %1：%2</translation>
    </message>
    <message>
        <source>The certificate file %1 is too large.</source>
        <translation>证书文件 %1 太大</translation>
    </message>
    <message>
        <source>The certificate file %1 holds no PEM certificate.</source>
        <translation>证书文件 %1 中没有 PEM 证书</translation>
    </message>
    <message>
        <source>The server sent no certificate.</source>
        <translation>服务器没有发送证书</translation>
    </message>
    <message>
        <source>Subject: %1
Issuer: %2
Valid from %3 to %4
SHA-256 fingerprint: %5</source>
        <translation>主体：%1
颁发者：%2
有效期：%3 至 %4
SHA-256 指纹：%5</translation>
    </message>
    <message>
        <source>the certificate&apos;s issuer is not trusted</source>
        <translation>证书的颁发者不受信任</translation>
    </message>
    <message>
        <source>the certificate has expired</source>
        <translation>证书已过期</translation>
    </message>
    <message>
        <source>the certificate is not valid yet</source>
        <translation>证书尚未生效</translation>
    </message>
    <message>
        <source>the certificate was issued for another host name</source>
        <translation>证书是颁发给其他主机名的</translation>
    </message>
    <message>
        <source>the certificate has been revoked</source>
        <translation>证书已被吊销</translation>
    </message>
    <message>
        <source>the secure connection could not be established</source>
        <translation>无法建立安全连接</translation>
    </message>
    <message>
        <source>The server&apos;s certificate was not accepted: %1.</source>
        <translation>服务器的证书未被接受：%1</translation>
    </message>
</context>
</TS>
