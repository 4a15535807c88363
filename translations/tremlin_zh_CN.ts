<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>AccountDialog</name>
    <message>
        <source>Mail account</source>
        <translation>邮件账户</translation>
    </message>
    <message>
        <source>Incoming mail (POP3)</source>
        <translation>收信服务器（POP3）</translation>
    </message>
    <message>
        <source>&amp;Server:</source>
        <translation>服务器(&amp;S)：</translation>
    </message>
    <message>
        <source>&amp;Port:</source>
        <translation>端口(&amp;P)：</translation>
    </message>
    <message>
        <source>S&amp;ecurity:</source>
        <translation>加密(&amp;E)：</translation>
    </message>
    <message>
        <source>Sign-in &amp;method:</source>
        <translation>登录方式(&amp;M)：</translation>
    </message>
    <message>
        <source>&amp;User name:</source>
        <translation>用户名(&amp;U)：</translation>
    </message>
    <message>
        <source>Pass&amp;word:</source>
        <translation>密码(&amp;W)：</translation>
    </message>
    <message>
        <source>Mail.ini holds this account&apos;s password in clear text (ServerPassword).</source>
        <translation>Mail.ini 以明文保存着此账户的密码（ServerPassword）。</translation>
    </message>
    <message>
        <source>Move it to the &amp;keyring</source>
        <translation>移入密钥环(&amp;K)</translation>
    </message>
    <message>
        <source>Microsoft 365 and Gmail (OAuth 2.0)</source>
        <translation>Microsoft 365 与 Gmail（OAuth 2.0）</translation>
    </message>
    <message>
        <source>Sign in with Micr&amp;osoft</source>
        <translation>用 Microsoft 登录(&amp;O)</translation>
    </message>
    <message>
        <source>Sign in with &amp;Google</source>
        <translation>用 Google 登录(&amp;G)</translation>
    </message>
    <message>
        <source>&amp;Test connection</source>
        <translation>测试连接(&amp;T)</translation>
    </message>
</context>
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
    <message>
        <source>%1 names a database server; create the file on the server&apos;s machine (scripts/look-server.sh does) and serve it from there.</source>
        <translation>%1 指向数据库服务器；请在服务器所在的计算机上创建该文件（scripts/look-server.sh 会这样做），再由服务器提供。</translation>
    </message>
</context>
<context>
    <name>ConfigLocations</name>
    <message>
        <source>; Your own mail settings: a key set here replaces the same key of %1.
</source>
        <translation>; 您自己的邮件设置：此处设置的键将取代 %1 中的同名键。
</translation>
    </message>
</context>
<context>
    <name>ErrorBox</name>
    <message>
        <source>Copy</source>
        <translation>复制</translation>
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
    <name>ErrorText</name>
    <message>
        <source>%1.</source>
        <comment>a sentence followed by its cause</comment>
        <translation>%1。</translation>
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
    <name>FirebirdEnvironment</name>
    <message>
        <source>The shared appearance database of this installation cannot be used: its lock folder is missing or unreadable. Ask the administrator to reinstall the package.</source>
        <translation>无法使用本安装的共享外观数据库：其锁文件夹不存在或不可读。请让管理员重新安装软件包</translation>
    </message>
    <message>
        <source>You are not a member of the group &quot;%1&quot;, which shares the appearance database of this installation. Ask the administrator to add you to it (adduser %2 %1), then log in again.</source>
        <translation>您不是用户组“%1”的成员，本安装的外观数据库由该组共享。请让管理员把您加入该组（adduser %2 %1），然后重新登录</translation>
    </message>
    <message>
        <source>Cannot create the database engine folder %1: %2</source>
        <translation>无法创建数据库引擎文件夹 %1：%2</translation>
    </message>
    <message>
        <source>The database engine folder %1 is not a folder of the current user</source>
        <translation>数据库引擎文件夹 %1 不属于当前用户</translation>
    </message>
    <message>
        <source>Cannot create the database engine folder %1</source>
        <translation>无法创建数据库引擎文件夹 %1</translation>
    </message>
    <message>
        <source>Cannot write the database engine configuration %1: %2</source>
        <translation>无法写入数据库引擎配置文件 %1：%2</translation>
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
    <name>IBError</name>
    <message>
        <source>The appearance database %1 does not exist. Check the key &quot;file&quot; in section &quot;Local&quot; of Config.ini, or create the database with clinfo-create.</source>
        <translation>外观数据库 %1 不存在。请检查 Config.ini 中 &quot;Local&quot; 节的键 &quot;file&quot;，或用 clinfo-create 创建该数据库。</translation>
    </message>
    <message>
        <source>Your rights do not allow the appearance database %1 to be opened for reading and writing. Ask the administrator for write permission on the file and its folder, or, on a database server, for the rights of your database user.</source>
        <translation>您的权限不允许以读写方式打开外观数据库 %1。请向管理员申请该文件及其文件夹的写权限；若数据库在服务器上，请申请您的数据库用户的权限。</translation>
    </message>
    <message>
        <source>The appearance database %1 is locked by another program. Try again when the other program has finished.</source>
        <translation>外观数据库 %1 被另一个程序锁定。请在该程序完成后重试。</translation>
    </message>
    <message>
        <source>The database server of %1 cannot be reached. Check that the server runs and that this computer reaches it over the network, then try again.</source>
        <translation>无法连接 %1 的数据库服务器。请检查服务器是否在运行、本机能否通过网络访问它，然后重试。</translation>
    </message>
    <message>
        <source>The database refused the user name or password for %1. Check the keys &quot;user&quot; and &quot;pwd&quot; in section &quot;Local&quot; of Config.ini.</source>
        <translation>数据库拒绝了 %1 的用户名或密码。请检查 Config.ini 中 &quot;Local&quot; 节的键 &quot;user&quot; 和 &quot;pwd&quot;。</translation>
    </message>
    <message>
        <source>The file %1 is not an appearance database, or it is damaged. Restore it from a copy or create it anew with clinfo-create.</source>
        <translation>文件 %1 不是外观数据库，或已损坏。请从备份恢复，或用 clinfo-create 重新创建。</translation>
    </message>
    <message>
        <source>The appearance database %1 cannot be opened.</source>
        <translation>无法打开外观数据库 %1。</translation>
    </message>
</context>
<context>
    <name>LimitOptions</name>
    <message>
        <source>Largest request body in bytes (%1).</source>
        <translation>请求正文的最大字节数（%1）。</translation>
    </message>
    <message>
        <source>Largest request head in bytes (%1).</source>
        <translation>请求头的最大字节数（%1）。</translation>
    </message>
    <message>
        <source>Deepest element nesting of a request (%1).</source>
        <translation>请求中元素嵌套的最大深度（%1）。</translation>
    </message>
    <message>
        <source>Seconds a request may take to arrive whole (%1).</source>
        <translation>一个请求完整到达所允许的秒数（%1）。</translation>
    </message>
    <message>
        <source>Seconds an open connection may wait without a request (%1).</source>
        <translation>打开的连接无请求时可等待的秒数（%1）。</translation>
    </message>
    <message>
        <source>Most open client connections (%1).</source>
        <translation>客户端连接的最大数目（%1）。</translation>
    </message>
    <message>
        <source>Most request bytes held for all clients together (%1).</source>
        <translation>为所有客户端合计保留的请求字节上限（%1）。</translation>
    </message>
    <message>
        <source>--%1 wants a positive number, not &quot;%2&quot;</source>
        <translation>--%1 需要一个正数，而不是“%2”</translation>
    </message>
</context>
<context>
    <name>LoginLook</name>
    <message>
        <source>LOGIN_INFO has no row 1</source>
        <translation>LOGIN_INFO 中没有第 1 行</translation>
    </message>
</context>
<context>
    <name>LoginPictures</name>
    <message>
        <source>Settings</source>
        <translation>设置</translation>
    </message>
    <message>
        <source>Sign in</source>
        <translation>登录</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>关闭</translation>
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
    <name>LookCache</name>
    <message>
        <source>Cannot create the cache folder %1.</source>
        <translation>无法创建缓存文件夹 %1。</translation>
    </message>
    <message>
        <source>Cannot keep a copy of the look in %1.</source>
        <translation>无法在 %1 中保存外观的副本。</translation>
    </message>
    <message>
        <source>Cannot read the copy of the look in %1.</source>
        <translation>无法读取 %1 中外观的副本。</translation>
    </message>
    <message>
        <source>The copy of the look in %1 is too large; it is ignored.</source>
        <translation>%1 中外观的副本过大，已忽略。</translation>
    </message>
    <message>
        <source>The copy of the look in %1 is damaged; it is ignored.</source>
        <translation>%1 中外观的副本已损坏，已忽略。</translation>
    </message>
</context>
<context>
    <name>MailCredentials</name>
    <message>
        <source>OAuthClientId in section [Pop3] of %1 is empty: OAuth sign-in needs the application (client) id that your organisation registered with the provider; docs/mailbox.md, &quot;OAuth 2.0&quot;, says how.</source>
        <translation>%1 的 [Pop3] 节中 OAuthClientId 为空：OAuth 登录需要贵单位在服务提供商处注册的应用程序（客户端）ID；设置方法见 docs/mailbox.md 的“OAuth 2.0”一节。</translation>
    </message>
    <message>
        <source>Keyring</source>
        <translation>密钥环</translation>
    </message>
    <message>
        <source>%1
The mailbox asks for what it needs and keeps it in memory until the program ends; nothing is written to a file.</source>
        <translation>%1
邮箱会在需要时向您询问，并只保存在内存中直到程序退出；不会写入任何文件。</translation>
    </message>
    <message>
        <source>Mail password</source>
        <translation>邮箱密码</translation>
    </message>
    <message>
        <source>Password of %1 on the POP3 server %2 (kept until the program ends):</source>
        <translation>%1 在 POP3 服务器 %2 上的密码（保存到程序退出）：</translation>
    </message>
    <message>
        <source>Cancelled; no password was given.</source>
        <translation>已取消；未提供密码。</translation>
    </message>
    <message>
        <source>Could not renew the sign-in of %1: %2</source>
        <translation>无法续期 %1 的登录：%2</translation>
    </message>
    <message>
        <source>Sign in again</source>
        <translation>重新登录</translation>
    </message>
    <message>
        <source>%1
The saved sign-in of %2 is no longer accepted. Sign in again in the browser?</source>
        <translation>%1
%2 保存的登录已不再被接受。要在浏览器中重新登录吗？</translation>
    </message>
    <message>
        <source>Cancelled; not signed in.</source>
        <translation>已取消；未登录。</translation>
    </message>
    <message>
        <source>Signing in %1 failed: %2</source>
        <translation>%1 登录失败：%2</translation>
    </message>
</context>
<context>
    <name>MessageLocator</name>
    <message>
        <source>The POP3 server lists the unique id &quot;%1&quot; twice, so the message cannot be told apart; nothing was changed on the server.</source>
        <translation>POP3 服务器两次列出唯一标识“%1”，因此无法区分这封邮件；服务器上未做任何更改</translation>
    </message>
    <message>
        <source>The message &quot;%1&quot; is no longer on the server (another program may have deleted it); nothing was changed. Check mail to see the mailbox as it is now.</source>
        <translation>邮件“%1”已不在服务器上（可能已被其他程序删除）；未做任何更改。请收取邮件以查看邮箱的当前状态</translation>
    </message>
    <message>
        <source>The mailbox has changed since the last check and this message cannot be found safely; nothing was changed on the server. Check mail again.</source>
        <translation>自上次收取以来邮箱已有变化，无法可靠地找到这封邮件；服务器上未做任何更改。请重新收取邮件</translation>
    </message>
    <message>
        <source>The server gives no unique ids and the message has no Message-ID, Date and From to recognise it by, so it is not deleted.</source>
        <translation>服务器不提供唯一标识，而这封邮件也没有可用于识别的 Message-ID、Date 和 From，因此未删除</translation>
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
    <message>
        <source>The file %1 does not exist.</source>
        <translation>文件 %1 不存在。</translation>
    </message>
    <message>
        <source>The library could not be loaded: %1</source>
        <translation>无法加载该库：%1</translation>
    </message>
    <message>
        <source>The library has no entry point %1.</source>
        <translation>该库没有入口 %1。</translation>
    </message>
    <message>
        <source>The module was built for module interface %1; this Brastel takes %2.0 to %3. Rebuild the module against the module SDK of this Brastel.</source>
        <translation>该模块是为模块接口 %1 编译的；本 Brastel 接受 %2.0 至 %3。请用本 Brastel 的模块开发包重新编译该模块。</translation>
    </message>
</context>
<context>
    <name>ModuleJournal</name>
    <message>
        <source>open</source>
        <translation>已打开</translation>
    </message>
    <message>
        <source>released</source>
        <translation>已释放</translation>
    </message>
    <message>
        <source>failed</source>
        <translation>失败</translation>
    </message>
    <message>
        <source>Caption</source>
        <translation>标题</translation>
    </message>
    <message>
        <source>File</source>
        <translation>文件</translation>
    </message>
    <message>
        <source>Interface</source>
        <translation>接口</translation>
    </message>
    <message>
        <source>State</source>
        <translation>状态</translation>
    </message>
    <message>
        <source>Last error</source>
        <translation>最近的错误</translation>
    </message>
</context>
<context>
    <name>OAuthProvider</name>
    <message>
        <source>OAuthTenant=%1 in section [Pop3] of %2 is not a tenant: give the directory (tenant) id, the organisation&apos;s domain, or leave it empty for &quot;common&quot;.</source>
        <translation>%2 的 [Pop3] 节中 OAuthTenant=%1 不是有效的租户：请填写目录（租户）ID 或单位的域名，或留空以使用“common”。</translation>
    </message>
    <message>
        <source>OAuthProvider=%1 in section [Pop3] of %2 is not one of microsoft, google or custom.</source>
        <translation>%2 的 [Pop3] 节中 OAuthProvider=%1 不是 microsoft、google 或 custom 之一。</translation>
    </message>
    <message>
        <source>%1=%2 in section [Pop3] of %3 is not an https address (http is taken only for 127.0.0.1 or ::1); OAuthProvider=custom needs it.</source>
        <translation>%3 的 [Pop3] 节中 %1=%2 不是 https 地址（http 仅可用于 127.0.0.1 或 ::1）；OAuthProvider=custom 需要此项。</translation>
    </message>
    <message>
        <source>OAuthScope in section [Pop3] of %1 is empty; OAuthProvider=custom needs the scope that the mail server&apos;s tokens carry.</source>
        <translation>%1 的 [Pop3] 节中 OAuthScope 为空；OAuthProvider=custom 需要邮件服务器令牌所带的权限范围（scope）。</translation>
    </message>
</context>
<context>
    <name>OAuthSasl</name>
    <message>
        <source>status %1</source>
        <translation>状态 %1</translation>
    </message>
    <message>
        <source>status %1, scope %2</source>
        <translation>状态 %1，范围 %2</translation>
    </message>
</context>
<context>
    <name>OAuthSignIn</name>
    <message>
        <source>The sign-in addresses %1 and %2 must be https (http only to 127.0.0.1 or ::1).</source>
        <translation>登录地址 %1 和 %2 必须是 https（http 仅可用于 127.0.0.1 或 ::1）。</translation>
    </message>
    <message>
        <source>Could not wait for the browser on 127.0.0.1: %1</source>
        <translation>无法在 127.0.0.1 上等待浏览器返回：%1</translation>
    </message>
    <message>
        <source>Sign-in finished</source>
        <translation>登录步骤已完成</translation>
    </message>
    <message>
        <source>You can close this window and go back to the mailbox.</source>
        <translation>您可以关闭此窗口并返回邮箱。</translation>
    </message>
    <message>
        <source>Sign in</source>
        <translation>登录</translation>
    </message>
    <message>
        <source>If no browser opened, open this address yourself:</source>
        <translation>如果没有打开浏览器，请自行打开以下地址：</translation>
    </message>
    <message>
        <source>The browser came back with a sign-in that this window did not start (the state does not match); nothing was used. Try again.</source>
        <translation>浏览器返回的登录不是由此窗口发起的（state 不匹配）；未使用任何内容。请重试。</translation>
    </message>
    <message>
        <source>The sign-in server %1 refused: %2</source>
        <translation>登录服务器 %1 拒绝：%2</translation>
    </message>
    <message>
        <source>The sign-in server %1 refused: %2 (%3)</source>
        <translation>登录服务器 %1 拒绝：%2（%3）</translation>
    </message>
    <message>
        <source>The browser came back without an authorization code.</source>
        <translation>浏览器返回时没有授权码。</translation>
    </message>
    <message>
        <source>Getting the tokens from %1…</source>
        <translation>正在从 %1 获取令牌…</translation>
    </message>
    <message>
        <source>The browser could not be opened. Open the address below yourself and sign in there; this window closes by itself when that is done.</source>
        <translation>无法打开浏览器。请自行打开下面的地址并在那里登录；完成后此窗口会自动关闭。</translation>
    </message>
    <message>
        <source>Signing in was cancelled.</source>
        <translation>登录已取消。</translation>
    </message>
    <message>
        <source>Finish signing in in your browser. This window closes by itself when the browser is done (at most %1 minutes).</source>
        <translation>请在浏览器中完成登录。浏览器完成后此窗口会自动关闭（最多 %1 分钟）。</translation>
    </message>
    <message>
        <source>Signing in took longer than %1 minutes; try again.</source>
        <translation>登录超过了 %1 分钟；请重试。</translation>
    </message>
</context>
<context>
    <name>OAuthTokenClient</name>
    <message>
        <source>Cancelled.</source>
        <translation>已取消。</translation>
    </message>
    <message>
        <source>The sign-in server %1 did not answer within %2 seconds.</source>
        <translation>登录服务器 %1 在 %2 秒内没有应答。</translation>
    </message>
    <message>
        <source>The sign-in server %1 sent a reply longer than %2 KB.</source>
        <translation>登录服务器 %1 发送的应答超过 %2 KB。</translation>
    </message>
    <message>
        <source>The sign-in server %1 refused: %2</source>
        <translation>登录服务器 %1 拒绝：%2</translation>
    </message>
    <message>
        <source>The sign-in server %1 refused: %2 (%3)</source>
        <translation>登录服务器 %1 拒绝：%2（%3）</translation>
    </message>
    <message>
        <source>Could not reach the sign-in server %1: %2</source>
        <translation>无法连接登录服务器 %1：%2</translation>
    </message>
    <message>
        <source>The sign-in server %1 answered with HTTP %2 %3.</source>
        <translation>登录服务器 %1 返回 HTTP %2 %3。</translation>
    </message>
    <message>
        <source>The sign-in server %1 sent no bearer access token.</source>
        <translation>登录服务器 %1 没有发送 Bearer 访问令牌。</translation>
    </message>
</context>
<context>
    <name>PasswordHash</name>
    <message>
        <source>The password library cannot be initialised</source>
        <translation>无法初始化密码库</translation>
    </message>
    <message>
        <source>The password cannot be hashed: not enough memory</source>
        <translation>无法计算密码散列：内存不足</translation>
    </message>
</context>
<context>
    <name>PictureClearButton</name>
    <message>
        <source>Remove the stored picture</source>
        <translation>删除已存储的图片</translation>
    </message>
    <message>
        <source>Remove this picture from the database? The program then uses its built-in look for it.</source>
        <translation>要从数据库中删除这张图片吗？删除后程序将改用内置的外观。</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>清除</translation>
    </message>
</context>
<context>
    <name>PictureFile</name>
    <message>
        <source>The picture file &quot;%1&quot; cannot be opened. Check that it exists and may be read.</source>
        <translation>无法打开图片文件“%1”。请检查该文件是否存在且可读</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not a valid bitmap. Choose another picture.</source>
        <translation>“%1”不是有效的位图。请选择其他图片</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not valid JPEG data. Choose another picture.</source>
        <translation>“%1”不是有效的 JPEG 数据。请选择其他图片</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is cut short: the JPEG data has no end. Choose a complete picture.</source>
        <translation>“%1”不完整：JPEG 数据没有结尾。请选择一张完整的图片</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is neither a bitmap nor a JPEG file. Choose a .bmp or .jpg file.</source>
        <translation>“%1”既不是位图也不是 JPEG 文件。请选择 .bmp 或 .jpg 文件</translation>
    </message>
    <message>
        <source>&quot;%1&quot; cannot be stored. Choose a smaller picture.</source>
        <translation>无法保存“%1”。请选择较小的图片</translation>
    </message>
</context>
<context>
    <name>PictureLoader</name>
    <message>
        <source>The picture is too large: it declares %1 x %2 pixels, at most %3 x %3 are allowed. Store a smaller picture.</source>
        <translation>图片太大：声明为 %1 x %2 像素，最大允许 %3 x %3。请保存较小的图片</translation>
    </message>
    <message>
        <source>The bitmap declares %1 x %2 pixels but holds only %3 bytes of compressed data: it is damaged. Store the picture again from an intact file.</source>
        <translation>位图声明为 %1 x %2 像素，但只含 %3 字节压缩数据，已损坏。请用完好的文件重新保存图片</translation>
    </message>
    <message>
        <source>The picture is neither a BMP nor a JPEG image (%1 bytes)</source>
        <translation>该图片既不是 BMP 也不是 JPEG 图像（%1 字节）</translation>
    </message>
    <message>
        <source>The data is not an icon file image (%1 bytes)</source>
        <translation>该数据不是图标文件图像（%1 字节）</translation>
    </message>
    <message>
        <source>The icon image cannot be read: %1</source>
        <translation>无法读取图标图像：%1</translation>
    </message>
</context>
<context>
    <name>Pop3Authenticator</name>
    <message>
        <source>Auth=%1 in section [Pop3] of %2 is not one of %3.</source>
        <translation>%2 的 [Pop3] 节中的 Auth=%1 不是 %3 之一。</translation>
    </message>
    <message>
        <source>ServerUser or ServerPassword in section [Pop3] of %1 contains a line break; correct it.</source>
        <translation>%1 的 [Pop3] 节中的 ServerUser 或 ServerPassword 含有换行符，请更正。</translation>
    </message>
    <message>
        <source>The POP3 server %1 is reached over an unencrypted connection, and the sign-in methods it offers (%2) would send the password in clear text, so the mailbox did not sign in. Set Security=starttls, or Security=ssl with ServerPort=995, in section [Pop3] of %3. To send the password in clear text all the same, write Security=none or Auth=user there.</source>
        <translation>与 POP3 服务器 %1 的连接未加密，而它提供的登录方式（%2）会以明文发送密码，因此邮箱没有登录。请在 %3 的 [Pop3] 节中设置 Security=starttls，或 Security=ssl 并设 ServerPort=995。如果仍要以明文发送密码，请在该节中写明 Security=none 或 Auth=user。</translation>
    </message>
    <message>
        <source>The POP3 server %1 offers no sign-in method that the mailbox can use with these settings (it offers: %2). Set Auth in section [Pop3] of %3 to a method it offers.</source>
        <translation>POP3 服务器 %1 没有提供邮箱在当前设置下可用的登录方式（它提供：%2）。请将 %3 的 [Pop3] 节中的 Auth 设为它提供的一种方式。</translation>
    </message>
    <message>
        <source>The POP3 server %1 does not offer the sign-in method %2 that Auth names in section [Pop3] of %3; it offers: %4. Set Auth to one of these, or to auto.</source>
        <translation>POP3 服务器 %1 不提供 %3 的 [Pop3] 节中 Auth 指定的登录方式 %2；它提供：%4。请将 Auth 设为其中之一，或设为 auto。</translation>
    </message>
    <message>
        <source>The sign-in method %1 (Auth in section [Pop3] of %2) needs an OAuth access token, and none was obtained.</source>
        <translation>登录方式 %1（%2 的 [Pop3] 节中的 Auth）需要 OAuth 访问令牌，但没有取得令牌。</translation>
    </message>
    <message>
        <source>The sign-in with %1 to the POP3 server %2 failed.</source>
        <translation>使用 %1 登录 POP3 服务器 %2 失败。</translation>
    </message>
    <message>
        <source>The POP3 server %1 accepted the sign-in with %2 before it was complete, so it did not prove that it knows the password; the connection was closed.</source>
        <translation>POP3 服务器 %1 在使用 %2 的登录完成之前就接受了登录，因此没有证明它知道密码；连接已关闭。</translation>
    </message>
    <message>
        <source>The POP3 server %1 asked for more than %2 rounds during the sign-in with %3, so the sign-in was abandoned.</source>
        <translation>POP3 服务器 %1 在使用 %3 登录时要求超过 %2 轮交互，因此已放弃登录。</translation>
    </message>
    <message>
        <source>The POP3 server %1 sent an unreadable challenge during the sign-in with %2, so the sign-in was abandoned.</source>
        <translation>POP3 服务器 %1 在使用 %2 登录时发送了无法读取的质询，因此已放弃登录。</translation>
    </message>
    <message>
        <source>The POP3 server %1 sent a challenge after the sign-in with %2 was complete, so the sign-in was abandoned.</source>
        <translation>POP3 服务器 %1 在使用 %2 的登录完成后又发送了质询，因此已放弃登录。</translation>
    </message>
    <message>
        <source>Unexpected reply of the POP3 server %1 during the sign-in: %2</source>
        <translation>POP3 服务器 %1 在登录时发出意外的回复：%2</translation>
    </message>
    <message>
        <source>The POP3 server %1 did not let the mailbox sign in now (sign-in method %2); try again later.</source>
        <translation>POP3 服务器 %1 目前不允许邮箱登录（登录方式 %2）；请稍后再试。</translation>
    </message>
    <message>
        <source>The POP3 server %1 did not accept the access token (sign-in method %2). Sign in to the mail provider again, and check ServerUser and Auth in section [Pop3] of %3.</source>
        <translation>POP3 服务器 %1 不接受访问令牌（登录方式 %2）。请重新登录邮件服务提供商，并检查 %3 的 [Pop3] 节中的 ServerUser 和 Auth。</translation>
    </message>
    <message>
        <source>The POP3 server %1 did not accept the user name or the password (sign-in method %2). Correct ServerUser and ServerPassword, or the method in Auth, in section [Pop3] of %3, then check mail again.</source>
        <translation type="vanished">POP3 服务器 %1 不接受用户名或密码（登录方式 %2）。请更正 %3 的 [Pop3] 节中的 ServerUser 和 ServerPassword，或 Auth 中的登录方式，然后重新检查邮件。</translation>
    </message>
    <message>
        <source>The POP3 server %1 did not accept the user name or the password (sign-in method %2). Correct them with &quot;Setup&quot; (or ServerUser, ServerPassword and Auth in section [Pop3] of %3), then check mail again.</source>
        <translation>POP3 服务器 %1 不接受用户名或密码（登录方式 %2）。请用“Setup”（或 %3 中 [Pop3] 节的 ServerUser、ServerPassword 和 Auth）更正后再收信。</translation>
    </message>
</context>
<context>
    <name>Pop3Client</name>
    <message>
        <source>The POP3 server refused the command (-ERR).</source>
        <translation>POP3 服务器拒绝了该命令（-ERR）</translation>
    </message>
    <message>
        <source>No POP3 server is configured.</source>
        <translation type="vanished">未配置 POP3 服务器</translation>
    </message>
    <message>
        <source>The POP3 port %1 is outside 1 to 65535; correct ServerPort in Mail.ini.</source>
        <translation type="vanished">POP3 端口 %1 不在 1 到 65535 之间；请更正 Mail.ini 中的 ServerPort</translation>
    </message>
    <message>
        <source>The POP3 server %1 does not offer STLS, so the password cannot be sent securely. Set Security=ssl (usually port 995) in Mail.ini if the server supports it.</source>
        <translation type="vanished">POP3 服务器 %1 不支持 STLS，因此无法安全地发送密码。如果服务器支持，请在 Mail.ini 中设置 Security=ssl（通常使用端口 995）</translation>
    </message>
    <message>
        <source>The POP3 server %1 sent data before the secure connection was set up.</source>
        <translation>POP3 服务器 %1 在安全连接建立之前就发送了数据</translation>
    </message>
    <message>
        <source>Unexpected reply of the POP3 server to STAT: %1</source>
        <translation>POP3 服务器对 STAT 的应答不符合预期：%1</translation>
    </message>
    <message>
        <source>The POP3 server %1 sent an unreadable UIDL line: %2</source>
        <translation>POP3 服务器 %1 发送了无法读取的 UIDL 行：%2</translation>
    </message>
    <message>
        <source>Not connected to the POP3 server.</source>
        <translation>未连接到 POP3 服务器</translation>
    </message>
    <message>
        <source>Unexpected reply of the POP3 server %1: %2</source>
        <translation>POP3 服务器 %1 的应答不符合预期：%2</translation>
    </message>
    <message>
        <source>The POP3 server %1 sent more than %2 bytes in reply to %3; the connection was closed.</source>
        <translation>POP3 服务器 %1 对 %3 的应答超过 %2 字节；连接已关闭</translation>
    </message>
    <message>
        <source>The POP3 server %1 did not accept the user name or the password. Correct ServerUser and ServerPassword in Mail.ini, then check mail again.</source>
        <translation type="vanished">POP3 服务器 %1 不接受该用户名或密码。请在 Mail.ini 中更正 ServerUser 和 ServerPassword，然后重新收信</translation>
    </message>
    <message>
        <source>No POP3 server is set. Give its address as ServerName, and ServerPort, ServerUser and ServerPassword, in section [Pop3] of %1.</source>
        <translation>未设置 POP3 服务器。请在 %1 的 [Pop3] 节中以 ServerName 填写其地址，并填写 ServerPort、ServerUser 和 ServerPassword</translation>
    </message>
    <message>
        <source>The POP3 port %1 is outside 1 to 65535; correct ServerPort in section [Pop3] of %2.</source>
        <translation>POP3 端口 %1 不在 1 到 65535 之间；请更正 %2 中 [Pop3] 节的 ServerPort</translation>
    </message>
    <message>
        <source>The POP3 server %1 does not offer STLS, so the password cannot be sent securely. Set Security=ssl (usually port 995) in section [Pop3] of %2 if the server supports it.</source>
        <translation>POP3 服务器 %1 不支持 STLS，因此无法安全地发送密码。如果服务器支持，请在 %2 的 [Pop3] 节中设置 Security=ssl（通常使用端口 995）</translation>
    </message>
    <message>
        <source>The POP3 server %1 did not accept the user name or the password. Correct ServerUser and ServerPassword in section [Pop3] of %2, then check mail again.</source>
        <translation type="vanished">POP3 服务器 %1 不接受该用户名或密码。请更正 %2 中 [Pop3] 节的 ServerUser 和 ServerPassword，然后重新收信</translation>
    </message>
</context>
<context>
    <name>Pop3Connection</name>
    <message>
        <source>Not connected to the POP3 server.</source>
        <translation>未连接到 POP3 服务器</translation>
    </message>
    <message>
        <source>Cancelled; the connection to the POP3 server %1 was closed without QUIT.</source>
        <translation>已取消；与 POP3 服务器 %1 的连接已关闭，未发送 QUIT</translation>
    </message>
    <message>
        <source>no answer within %1 s</source>
        <translation>%1 秒内没有应答</translation>
    </message>
    <message>
        <source>Cannot connect to the POP3 server %1: %2</source>
        <translation type="vanished">无法连接 POP3 服务器 %1：%2</translation>
    </message>
    <message>
        <source>The secure connection to the POP3 server %1 was not set up within %2 s. Check that Security in Mail.ini matches the server&apos;s port.</source>
        <translation type="vanished">%2 秒内未能与 POP3 服务器 %1 建立安全连接。请检查 Mail.ini 中的 Security 是否与服务器端口相符</translation>
    </message>
    <message>
        <source>The POP3 server %1 cannot be trusted, so the mailbox did not log in. If you trust this certificate, put it or its issuer into the file named by CAFile in Mail.ini.</source>
        <translation type="vanished">POP3 服务器 %1 不受信任，因此邮箱未登录。如果您信任此证书，请将它或其颁发者的证书放入 Mail.ini 中 CAFile 指定的文件</translation>
    </message>
    <message>
        <source>The secure connection to the POP3 server %1 failed. Check that Security in Mail.ini matches the server&apos;s port.</source>
        <translation type="vanished">与 POP3 服务器 %1 建立安全连接失败。请检查 Mail.ini 中的 Security 是否与服务器端口相符</translation>
    </message>
    <message>
        <source>the greeting</source>
        <translation>服务器问候语</translation>
    </message>
    <message>
        <source>the reply to %1</source>
        <translation>对 %1 的应答</translation>
    </message>
    <message>
        <source>The POP3 server %1 did not answer within %2 s (waiting for %3). The connection was closed without QUIT; try again later or raise ReadTimeout in Mail.ini.</source>
        <translation type="vanished">POP3 服务器 %1 在 %2 秒内没有应答（正在等待%3）。连接已关闭，未发送 QUIT；请稍后重试，或调大 Mail.ini 中的 ReadTimeout</translation>
    </message>
    <message>
        <source>Connection to the POP3 server %1 lost: %2</source>
        <translation>与 POP3 服务器 %1 的连接已断开：%2</translation>
    </message>
    <message>
        <source>The POP3 server sent a line longer than %1 bytes.</source>
        <translation>POP3 服务器发送的一行超过 %1 字节</translation>
    </message>
    <message>
        <source>Cannot connect to the POP3 server %1. Check ServerName and ServerPort in Mail.ini and that the server is running, then check mail again.</source>
        <translation type="vanished">无法连接 POP3 服务器 %1。请检查 Mail.ini 中的 ServerName 和 ServerPort 以及服务器是否在运行，然后重新收信</translation>
    </message>
    <message>
        <source>Cannot connect to the POP3 server %1. Check ServerName and ServerPort in section [Pop3] of %2 and that the server is running, then check mail again.</source>
        <translation>无法连接 POP3 服务器 %1。请检查 %2 中 [Pop3] 节的 ServerName 和 ServerPort 以及服务器是否在运行，然后重新收信</translation>
    </message>
    <message>
        <source>The secure connection to the POP3 server %1 was not set up within %2 s. Check that Security in section [Pop3] of %3 matches the server&apos;s port.</source>
        <translation>%2 秒内未能与 POP3 服务器 %1 建立安全连接。请检查 %3 中 [Pop3] 节的 Security 是否与服务器端口相符</translation>
    </message>
    <message>
        <source>The POP3 server %1 cannot be trusted, so the mailbox did not log in. If you trust this certificate, put it or its issuer into the file named by CAFile in section [Pop3] of %2.</source>
        <translation>POP3 服务器 %1 不受信任，因此邮箱未登录。如果您信任此证书，请将它或其颁发者的证书放入 %2 中 [Pop3] 节的 CAFile 指定的文件</translation>
    </message>
    <message>
        <source>The secure connection to the POP3 server %1 failed. Check that Security in section [Pop3] of %2 matches the server&apos;s port.</source>
        <translation>与 POP3 服务器 %1 建立安全连接失败。请检查 %2 中 [Pop3] 节的 Security 是否与服务器端口相符</translation>
    </message>
    <message>
        <source>The POP3 server %1 did not answer within %2 s (waiting for %3). The connection was closed without QUIT; try again later or raise ReadTimeout in section [Pop3] of %4.</source>
        <translation>POP3 服务器 %1 在 %2 秒内没有应答（正在等待%3）。连接已关闭，未发送 QUIT；请稍后重试，或调大 %4 中 [Pop3] 节的 ReadTimeout</translation>
    </message>
    <message>
        <source>The POP3 server %1 was too slow with the reply to %2: it had not finished after %3 s and less than 1 KB a second arrived. The connection was closed without QUIT; try again later or raise ReadTimeout in Mail.ini.</source>
        <translation type="vanished">POP3 服务器 %1 对 %2 的应答太慢：%3 秒后仍未结束，且每秒到达不足 1 KB。连接已关闭（未发送 QUIT）；请稍后再试，或调大 Mail.ini 中的 ReadTimeout。</translation>
    </message>
    <message>
        <source>The POP3 server %1 was too slow with the reply to %2: it had not finished after %3 s and less than 1 KB a second arrived. The connection was closed without QUIT; try again later or raise ReadTimeout in section [Pop3] of %4.</source>
        <translation>POP3 服务器 %1 对 %2 的应答太慢：%3 秒后仍未结束，且每秒到达不足 1 KB。连接已关闭（未发送 QUIT）；请稍后再试，或调大 %4 中 [Pop3] 节的 ReadTimeout</translation>
    </message>
</context>
<context>
    <name>PositionString</name>
    <message>
        <source>&apos;%1&apos; is not a valid integer value</source>
        <translation>“%1”不是有效的整数值</translation>
    </message>
    <message>
        <source>&apos;%1&apos; is not a valid position: it reaches beyond the integer range</source>
        <translation>“%1”不是有效的位置：超出了整数范围</translation>
    </message>
</context>
<context>
    <name>SafeHtmlView</name>
    <message>
        <source>Open link</source>
        <translation>打开链接</translation>
    </message>
    <message>
        <source>Open this link in your web browser?

%1</source>
        <translation>要在网页浏览器中打开此链接吗？

%1</translation>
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
    <name>SecretStore</name>
    <message>
        <source>There is no D-Bus session, so no keyring (Secret Service) to keep it in.</source>
        <translation>没有 D-Bus 会话，因此没有可以保存它的密钥环（Secret Service）。</translation>
    </message>
    <message>
        <source>No keyring (Secret Service) runs in this D-Bus session.</source>
        <translation>此 D-Bus 会话中没有运行密钥环（Secret Service）。</translation>
    </message>
    <message>
        <source>The keyring did not answer within %1 seconds.</source>
        <translation>密钥环在 %1 秒内没有应答。</translation>
    </message>
    <message>
        <source>No keyring (Secret Service) is running: %1</source>
        <translation>没有运行中的密钥环（Secret Service）：%1</translation>
    </message>
    <message>
        <source>The keyring refused: %1</source>
        <translation>密钥环拒绝：%1</translation>
    </message>
</context>
<context>
    <name>ServerAddress</name>
    <message>
        <source>Enter an address that begins with https:// or http://, such as https://server:8181.</source>
        <translation>请输入以 https:// 或 http:// 开头的地址，例如 https://server:8181</translation>
    </message>
    <message>
        <source>The address names no server.</source>
        <translation>该地址没有指明服务器</translation>
    </message>
    <message>
        <source>The address may hold a server, a port and a path, but no query, fragment or user name.</source>
        <translation>地址只能包含服务器、端口和路径，不能包含查询参数、片段或用户名</translation>
    </message>
</context>
<context>
    <name>ServerDatabase</name>
    <message>
        <source>the database gave no reason (code %1)</source>
        <translation>数据库未说明原因（代码 %1）</translation>
    </message>
    <message>
        <source>Cannot replace the database %1. Check that its folder may be written.</source>
        <translation>无法替换数据库 %1。请检查其文件夹是否可写</translation>
    </message>
    <message>
        <source>Cannot open the server&apos;s database %1. Check that the file and its folder may be written.</source>
        <translation>无法打开服务器数据库 %1。请检查该文件及其文件夹是否可写</translation>
    </message>
    <message>
        <source>Database statement failed</source>
        <translation>数据库语句执行失败</translation>
    </message>
    <message>
        <source>The server&apos;s database cannot store the change</source>
        <translation>服务器数据库无法保存修改</translation>
    </message>
    <message>
        <source>Cannot read the catalogue</source>
        <translation>无法读取模块目录</translation>
    </message>
    <message>
        <source>Cannot store catalogue row %1</source>
        <translation>无法保存模块目录的第 %1 行</translation>
    </message>
    <message>
        <source>Cannot store user %1</source>
        <translation>无法保存用户 %1</translation>
    </message>
    <message>
        <source>Cannot count the catalogue</source>
        <translation>无法统计模块目录的行数</translation>
    </message>
    <message>
        <source>Cannot read the users</source>
        <translation>无法读取用户</translation>
    </message>
    <message>
        <source>Cannot lock the old accounts</source>
        <translation>无法锁定旧账户</translation>
    </message>
    <message>
        <source>the accounts of this database kept their passwords in an old form and are locked; give each a new password with &quot;tremlinsvr user passwd NAME&quot;</source>
        <translation>此数据库的账户以旧格式保存密码，已被锁定；请用“tremlinsvr user passwd NAME”为每个账户设置新密码</translation>
    </message>
    <message>
        <source>The user %1 exists already</source>
        <translation>用户 %1 已存在</translation>
    </message>
    <message>
        <source>Cannot store the password of %1</source>
        <translation>无法保存 %1 的密码</translation>
    </message>
    <message>
        <source>Cannot store the rights of %1</source>
        <translation>无法保存 %1 的权限</translation>
    </message>
    <message>
        <source>Cannot remove user %1</source>
        <translation>无法删除用户 %1</translation>
    </message>
</context>
<context>
    <name>ServerWaitDialog</name>
    <message>
        <source>Waiting for the application server</source>
        <translation>正在等待应用服务器</translation>
    </message>
    <message>
        <source>Press Esc or close this window to give up.</source>
        <translation>按 Esc 或关闭此窗口可放弃等待。</translation>
    </message>
</context>
<context>
    <name>SignInClient</name>
    <message>
        <source>The login plug-in was given no server connection</source>
        <translation>登录插件没有得到服务器连接</translation>
    </message>
    <message>
        <source>The server answered the sign-in of &quot;%1&quot; with %2 rows</source>
        <translation>服务器对“%1”的登录请求返回了 %2 行</translation>
    </message>
</context>
<context>
    <name>SignInGuard</name>
    <message>
        <source>Too many failed sign-ins. Try again in %1 seconds.</source>
        <translation>登录失败次数过多。请在 %1 秒后重试。</translation>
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
    <message>
        <source>The application server at %1 did not finish answering %2 within %3 s, so the call was given up. The server or the network is too slow; try again later, or raise &quot;Timeout&quot; in section &quot;Server&quot; of Config.ini (seconds, 0: no limit).</source>
        <translation>位于 %1 的应用服务器未能在 %3 秒内答完 %2，已放弃此次调用。服务器或网络太慢；请稍后再试，或调大 Config.ini 中 &quot;Server&quot; 节的 &quot;Timeout&quot;（秒，0 表示不限）。</translation>
    </message>
</context>
<context>
    <name>SoapReplyReader</name>
    <message>
        <source>the reply is empty</source>
        <translation>应答为空</translation>
    </message>
    <message>
        <source>the reply ends before its SOAP envelope does (line %1, column %2)</source>
        <translation>应答在 SOAP 信封结束之前就中断了（第 %1 行，第 %2 列）</translation>
    </message>
    <message>
        <source>%1 (line %2, column %3)</source>
        <translation>%1（第 %2 行，第 %3 列）</translation>
    </message>
    <message>
        <source>the reply holds a document type or an entity reference</source>
        <translation>应答中含有文档类型声明或实体引用</translation>
    </message>
    <message>
        <source>the document element is &lt;%1&gt;, not a SOAP envelope</source>
        <translation>文档元素是 &lt;%1&gt;，而不是 SOAP 信封</translation>
    </message>
</context>
<context>
    <name>SoapTransfer</name>
    <message>
        <source>The reply of the application server at %1 is larger than the limit of %2 MB. Raise &quot;MaxReplyMB&quot; in section &quot;Server&quot; of Config.ini if such replies are expected.</source>
        <translation>应用服务器 %1 的应答超过了 %2 MB 的上限。如果此类应答属于正常情况，请调大 Config.ini 中“Server”节的“MaxReplyMB”</translation>
    </message>
    <message>
        <source>no answer within %1 s</source>
        <translation type="vanished">%1 秒内没有应答</translation>
    </message>
    <message>
        <source>The application server at %1 answered with a fault (%2) without a message</source>
        <translation>应用服务器 %1 返回了错误（%2），但没有错误信息</translation>
    </message>
    <message>
        <source>The request to the application server at %1 was cancelled.</source>
        <translation type="vanished">对应用服务器 %1 的请求已取消</translation>
    </message>
    <message>
        <source>%1 to the application server at %2 was cancelled.</source>
        <translation>发往位于 %2 的应用服务器的 %1 已取消。</translation>
    </message>
    <message>
        <source>The request</source>
        <translation>请求</translation>
    </message>
    <message>
        <source>the request</source>
        <translation>请求</translation>
    </message>
    <message>
        <source>no answer to %1 within %2 s</source>
        <translation>%2 秒内 %1 没有应答</translation>
    </message>
</context>
<context>
    <name>TAboutModulesForm</name>
    <message>
        <source>About modules</source>
        <translation>关于模块</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>复制</translation>
    </message>
    <message>
        <source>(not stated)</source>
        <translation>（未声明）</translation>
    </message>
</context>
<context>
    <name>TClientDataSet</name>
    <message>
        <source>%1: missing data provider or data packet</source>
        <translation>%1：缺少数据提供者或数据包</translation>
    </message>
    <message>
        <source>Client dataset</source>
        <translation>客户端数据集</translation>
    </message>
    <message>
        <source>the dataset</source>
        <translation>数据集</translation>
    </message>
    <message>
        <source>Cannot read field &quot;%1&quot;: %2 is closed</source>
        <translation>无法读取字段“%1”：%2 已关闭</translation>
    </message>
    <message>
        <source>Field &quot;%1&quot; not found in %2</source>
        <translation>在 %2 中找不到字段“%1”</translation>
    </message>
    <message>
        <source>Cannot read field &quot;%1&quot;: %2 is at its end</source>
        <translation>无法读取字段“%1”：%2 已到末尾</translation>
    </message>
    <message>
        <source>Field &quot;%1&quot;: &quot;%2&quot; is not a valid integer value</source>
        <translation>字段“%1”：“%2”不是有效的整数值</translation>
    </message>
    <message>
        <source>Field &quot;%1&quot;: %2 is out of the integer range</source>
        <translation>字段“%1”：%2 超出整数范围</translation>
    </message>
</context>
<context>
    <name>TDM</name>
    <message>
        <source>Another program is changing the look at this moment, so the change was not stored. Try again when it has finished.</source>
        <translation>另一个程序正在修改外观，因此本次修改未保存。请等它完成后再试</translation>
    </message>
</context>
<context>
    <name>TDataPacket</name>
    <message>
        <source>Data packet value at row %1, field %2 does not exist (%3 rows, %4 fields)</source>
        <translation>数据包中第 %1 行、第 %2 个字段的值不存在（共 %3 行，%4 个字段）</translation>
    </message>
    <message>
        <source>Data packet field &quot;%1&quot; is not read as that type</source>
        <translation>数据包字段“%1”不能按该类型读取</translation>
    </message>
</context>
<context>
    <name>TDataPacketReader</name>
    <message>
        <source>Data packet field type &quot;%1&quot; is not supported</source>
        <translation>不支持数据包字段类型“%1”</translation>
    </message>
    <message>
        <source>Premature end of document.</source>
        <translation>文档提前结束</translation>
    </message>
    <message>
        <source>The data packet is truncated or not well-formed: %1 (line %2, column %3)</source>
        <translation>数据包不完整或格式错误：%1（第 %2 行，第 %3 列）</translation>
    </message>
    <message>
        <source>The data packet has no ROWDATA section</source>
        <translation>数据包没有 ROWDATA 部分</translation>
    </message>
    <message>
        <source>The data packet has been handed out already</source>
        <translation>数据包已被取走</translation>
    </message>
    <message>
        <source>Data packet has text where only elements belong: &quot;%1&quot;</source>
        <translation>数据包在只允许元素的位置含有文本：“%1”</translation>
    </message>
    <message>
        <source>Data packet holds a document type or an entity reference, which it may not</source>
        <translation>数据包含有文档类型声明或实体引用，这是不允许的</translation>
    </message>
    <message>
        <source>Data packet has &lt;%1&gt; after its ROWDATA section</source>
        <translation>数据包在 ROWDATA 部分之后还有 &lt;%1&gt;</translation>
    </message>
    <message>
        <source>Data packet has a second METADATA section</source>
        <translation>数据包含有第二个 METADATA 部分</translation>
    </message>
    <message>
        <source>Data packet metadata has a second FIELDS section</source>
        <translation>数据包元数据含有第二个 FIELDS 部分</translation>
    </message>
    <message>
        <source>Data packet has an unexpected element &lt;%1&gt; in &lt;%2&gt;</source>
        <translation>数据包的 &lt;%2&gt; 中含有意外的元素 &lt;%1&gt;</translation>
    </message>
    <message>
        <source>Not a data packet: the document element is &lt;%1&gt;</source>
        <translation>不是数据包：文档元素是 &lt;%1&gt;</translation>
    </message>
    <message>
        <source>Data packet has rows before its metadata</source>
        <translation>数据包在元数据之前就有数据行</translation>
    </message>
    <message>
        <source>Data packet metadata has no FIELDS section</source>
        <translation>数据包元数据没有 FIELDS 部分</translation>
    </message>
    <message>
        <source>Data packet row %1 has a child element &lt;%2&gt;, which is not supported</source>
        <translation>数据包第 %1 行含有子元素 &lt;%2&gt;，不支持这种结构</translation>
    </message>
    <message>
        <source>Data packet field %1 has no name</source>
        <translation>数据包第 %1 个字段没有名称</translation>
    </message>
    <message>
        <source>Data packet field &quot;%1&quot; appears twice</source>
        <translation>数据包字段“%1”出现了两次</translation>
    </message>
    <message>
        <source>Data packet has %1 rows of %2 fields but little data in them; they would take far more memory than the packet</source>
        <translation>数据包有 %1 行、每行 %2 个字段，但其中数据很少；读入这些行所占的内存将远远超过数据包本身</translation>
    </message>
    <message>
        <source>Data packet row %1 has a value for &quot;%2&quot;, which is not a field</source>
        <translation>数据包第 %1 行含有“%2”的值，但“%2”不是字段</translation>
    </message>
    <message>
        <source>Data packet row %1 gives field &quot;%2&quot; twice</source>
        <translation>数据包第 %1 行两次给出字段“%2”</translation>
    </message>
    <message>
        <source>Data packet row %1: field &quot;%2&quot; holds %3</source>
        <translation>数据包第 %1 行：字段“%2”的值为%3</translation>
    </message>
    <message>
        <source>&quot;%1&quot;, which is not an integer</source>
        <translation>“%1”，不是整数</translation>
    </message>
    <message>
        <source>%1, which is outside the range of its type (%2 to %3)</source>
        <translation> %1，超出该类型的范围（%2 到 %3）</translation>
    </message>
    <message>
        <source>&quot;%1&quot;, which is not a Boolean</source>
        <translation>“%1”，不是布尔值</translation>
    </message>
    <message>
        <source>&quot;%1&quot;, which is not a number</source>
        <translation>“%1”，不是数字</translation>
    </message>
    <message>
        <source>&quot;%1&quot;, which is not a date and time</source>
        <translation>“%1”，不是日期时间</translation>
    </message>
    <message>
        <source>a BLOB that is not Base64</source>
        <translation>非 Base64 编码的 BLOB</translation>
    </message>
</context>
<context>
    <name>THTTPRIO</name>
    <message>
        <source>The SOAP invoker has neither a WSDL location nor an address</source>
        <translation>SOAP 调用器既没有 WSDL 位置，也没有服务地址</translation>
    </message>
    <message>
        <source>The WSDL at %1 is larger than %2 MB; check the &quot;wsdl&quot; address in Config.ini.</source>
        <translation>%1 处的 WSDL 大于 %2 MB；请检查 Config.ini 中的“wsdl”地址</translation>
    </message>
    <message>
        <source>Cannot read the WSDL at %1. Check the server address in Config.ini.</source>
        <translation>无法读取 %1 处的 WSDL。请检查 Config.ini 中的服务器地址</translation>
    </message>
    <message>
        <source>The WSDL at %1 names the unencrypted address %2; the invoker will not send data there. The server&apos;s administrator must give an https address.</source>
        <translation>%1 处的 WSDL 指定了未加密的地址 %2，调用器不会向该地址发送数据。服务器管理员须提供 https 地址</translation>
    </message>
    <message>
        <source>The WSDL at %1 is not well-formed.</source>
        <translation>%1 处的 WSDL 格式不正确</translation>
    </message>
    <message>
        <source>The WSDL at %1 names no service address</source>
        <translation>%1 处的 WSDL 没有指定服务地址</translation>
    </message>
    <message>
        <source>The reply to %1 carries no result</source>
        <translation>%1 的应答中没有结果</translation>
    </message>
    <message>
        <source>%1 at %2 was given up (Esc).</source>
        <translation>已放弃位于 %2 的 %1（Esc）。</translation>
    </message>
    <message>
        <source>the request for its WSDL</source>
        <translation>WSDL 请求</translation>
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
        <translation type="vanished">无法打开本地数据库 %1。请检查该文件是否存在且可读，并检查 Config.ini 中“Local”节的“file”和“pwd”键</translation>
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
    <name>TIniFile</name>
    <message>
        <source>Cannot write %1 in section [%2] of %3: the value holds a line break.</source>
        <translation>无法写入 %3 中 [%2] 节的 %1：值中含有换行符。</translation>
    </message>
    <message>
        <source>Cannot write settings file %1: %2</source>
        <translation>无法写入设置文件 %1：%2</translation>
    </message>
</context>
<context>
    <name>TLoginDialog</name>
    <message>
        <source>Warning: the server address begins with http://, so your password crosses the network unencrypted. Ask your administrator for an https:// address.</source>
        <translation>警告：服务器地址以 http:// 开头，您的密码将以未加密的方式在网络上传输。请向管理员索取 https:// 地址。</translation>
    </message>
    <message>
        <source>User sign-in</source>
        <translation>用户登录</translation>
    </message>
    <message>
        <source>Tremlin development platform</source>
        <translation>Tremlin开发平台</translation>
    </message>
    <message>
        <source>Account:</source>
        <translation>帐号：</translation>
    </message>
    <message>
        <source>Password:</source>
        <translation>密码：</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>设置</translation>
    </message>
    <message>
        <source>Sign in</source>
        <translation>登录</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>关闭</translation>
    </message>
    <message>
        <source>Signing in…</source>
        <translation>正在登录…</translation>
    </message>
</context>
<context>
    <name>TLoginForm</name>
    <message>
        <source>Show the login window as it will look with what is stored</source>
        <translation>按已存储的设置显示登录窗口的外观</translation>
    </message>
    <message>
        <source>A position is a whole number of pixels, and &quot;%1&quot; is not one. Correct the box; nothing was stored.</source>
        <translation>位置必须是整数像素值，而“%1”不是。请更正该输入框；未存储任何内容</translation>
    </message>
    <message>
        <source>Not applied</source>
        <translation>未应用</translation>
    </message>
    <message>
        <source>Preview</source>
        <translation>预览</translation>
    </message>
    <message>
        <source>Nothing waits to be applied: every change on this page is stored already.</source>
        <translation>没有等待应用的更改：本页的所有更改均已保存。</translation>
    </message>
</context>
<context>
    <name>TLoginPreview</name>
    <message>
        <source>The login window cannot be previewed, because its stored look cannot be read.</source>
        <translation>无法预览登录窗口，因为无法读取其已存储的外观</translation>
    </message>
    <message>
        <source>Preview of the login window</source>
        <translation>登录窗口预览</translation>
    </message>
</context>
<context>
    <name>TLoginSetForm</name>
    <message>
        <source>Grid (8 px)</source>
        <translation type="vanished">网格（8 像素）</translation>
    </message>
    <message>
        <source>Show an 8-pixel grid; dragged controls snap to it</source>
        <translation type="vanished">显示 8 像素网格；拖动的控件会对齐到网格</translation>
    </message>
    <message>
        <source>Undo move</source>
        <translation type="vanished">撤销移动</translation>
    </message>
    <message>
        <source>Redo move</source>
        <translation type="vanished">重做移动</translation>
    </message>
    <message>
        <source>Close the designer</source>
        <translation>关闭设计器</translation>
    </message>
    <message>
        <source>Grid</source>
        <translation>网格</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>撤销</translation>
    </message>
    <message>
        <source>Redo</source>
        <translation>重做</translation>
    </message>
    <message>
        <source>Show grid</source>
        <translation>显示网格</translation>
    </message>
    <message>
        <source>Show the grid; while it shows, dragged controls snap to it</source>
        <translation>显示网格；网格显示时，拖动的控件会吸附到网格上</translation>
    </message>
    <message>
        <source>Snap to grid</source>
        <translation>吸附到网格</translation>
    </message>
    <message>
        <source>Arrange</source>
        <translation>排列</translation>
    </message>
    <message>
        <source>Grid size</source>
        <translation>网格大小</translation>
    </message>
    <message>
        <source>%1 px</source>
        <translation>%1 像素</translation>
    </message>
    <message>
        <source>Align left edges</source>
        <translation>左边对齐</translation>
    </message>
    <message>
        <source>Align right edges</source>
        <translation>右边对齐</translation>
    </message>
    <message>
        <source>Align top edges</source>
        <translation>顶边对齐</translation>
    </message>
    <message>
        <source>Align bottom edges</source>
        <translation>底边对齐</translation>
    </message>
    <message>
        <source>Align centres horizontally</source>
        <translation>水平居中对齐</translation>
    </message>
    <message>
        <source>Align centres vertically</source>
        <translation>垂直居中对齐</translation>
    </message>
    <message>
        <source>Distribute horizontally</source>
        <translation>水平等距分布</translation>
    </message>
    <message>
        <source>Distribute vertically</source>
        <translation>垂直等距分布</translation>
    </message>
    <message>
        <source>X %1  Y %2  W %3  H %4</source>
        <translation>X %1  Y %2  宽 %3  高 %4</translation>
    </message>
    <message>
        <source>%1 controls: %2</source>
        <translation>%1 个控件：%2</translation>
    </message>
</context>
<context>
    <name>TMainWindowPreview</name>
    <message>
        <source>Preview of the main window</source>
        <translation>主窗口预览</translation>
    </message>
    <message>
        <source>Navigation pane</source>
        <translation>导航窗格</translation>
    </message>
    <message>
        <source>The main window cannot be previewed, because its stored look cannot be read.</source>
        <translation>无法预览主窗口，因为无法读取其已存储的外观</translation>
    </message>
</context>
<context>
    <name>TServerSettingsDialog</name>
    <message>
        <source>Application server</source>
        <translation>应用服务器</translation>
    </message>
    <message>
        <source>Address of the application server (https:// keeps the password private):</source>
        <translation>应用服务器地址（使用 https:// 时密码经加密传输）：</translation>
    </message>
</context>
<context>
    <name>TSoapConnection</name>
    <message>
        <source>The SOAP connection has no server address</source>
        <translation>SOAP 连接没有服务器地址</translation>
    </message>
    <message>
        <source>The reply of %1 to AS_GetRecords(&quot;%2&quot;) carries no data packet</source>
        <translation>%1 对 AS_GetRecords(&quot;%2&quot;) 的应答中没有数据包</translation>
    </message>
    <message>
        <source>The data packet of &quot;%1&quot; from %2 is not valid Base64</source>
        <translation>来自 %2 的“%1”数据包不是有效的 Base64</translation>
    </message>
</context>
<context>
    <name>TicoForm</name>
    <message>
        <source>The icon file &quot;%1&quot; cannot be opened. Check that it exists and may be read.</source>
        <translation>无法打开图标文件“%1”。请检查该文件是否存在且可读</translation>
    </message>
</context>
<context>
    <name>TlsErrorCollector</name>
    <message>
        <source>The application server at %1 could not prove its identity, so nothing was sent to it. If this is the right server, ask its administrator for its certificate (or its issuer&apos;s) and name that PEM file as &quot;CAFile&quot; in the [Server] section of Config.ini.</source>
        <translation>应用服务器 %1 无法证明自己的身份，因此没有向它发送任何数据。如果这是正确的服务器，请向其管理员索取它的证书（或其颁发者的证书），并在 Config.ini 的 [Server] 节中把该 PEM 文件设为“CAFile”</translation>
    </message>
    <message>
        <source>The application server at %1 closed the connection without an answer. If it serves HTTPS, the address in Config.ini must begin with https://.</source>
        <translation>应用服务器 %1 未作应答就关闭了连接。如果它提供 HTTPS 服务，Config.ini 中的地址必须以 https:// 开头</translation>
    </message>
    <message>
        <source>No secure connection to the application server at %1 could be set up. Check that the server serves HTTPS at this address, or ask its administrator.</source>
        <translation>无法与应用服务器 %1 建立安全连接。请检查该服务器是否在此地址提供 HTTPS 服务，或联系其管理员</translation>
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
<context>
    <name>TmainForm</name>
    <message>
        <source>The login background you chose has not been applied yet. Apply it now, or discard it and close?</source>
        <translation>您选择的登录背景尚未应用。要现在应用，还是放弃它并关闭？</translation>
    </message>
    <message>
        <source>About modules</source>
        <translation>关于模块</translation>
    </message>
    <message>
        <source>The appearance database cannot be reached; the look last read from it is shown.
%1</source>
        <translation>无法连接外观数据库；显示上次从中读取的外观。
%1</translation>
    </message>
    <message>
        <source>The appearance database cannot be reached and no look was read from it before; the built-in look is shown.
%1</source>
        <translation>无法连接外观数据库，且之前未从中读取过外观；显示内置外观。
%1</translation>
    </message>
    <message>
        <source>Changes on the login page have not been applied yet. Apply them now, or discard them and close?</source>
        <translation>登录页上的更改尚未应用。现在应用，还是放弃更改并关闭？</translation>
    </message>
    <message>
        <source>Waiting for the application server at %1 to send the module catalogue (AS_GetRecords(&quot;%2&quot;)).</source>
        <translation>正在等待位于 %1 的应用服务器发送模块目录（AS_GetRecords(&quot;%2&quot;)）。</translation>
    </message>
</context>
<context>
    <name>TremlinSoapServer</name>
    <message>
        <source>The private key %1 cannot be read: %2</source>
        <translation>无法读取私钥 %1：%2</translation>
    </message>
    <message>
        <source>The private key %1 is not an unencrypted RSA or EC key in PEM form</source>
        <translation>私钥 %1 不是 PEM 格式的未加密 RSA 或 EC 密钥</translation>
    </message>
</context>
<context>
    <name>TsubMainForm</name>
    <message>
        <source>Show Brastel&apos;s top bar and host panel as they will look with what is stored</source>
        <translation>按已保存的设置预览 Brastel 的顶栏和模块显示区</translation>
    </message>
    <message>
        <source>Preview</source>
        <translation>预览</translation>
    </message>
</context>
<context>
    <name>UnattendedCaption</name>
    <message>
        <source>The company page is not where it should be.</source>
        <translation>公司信息页面不在预期的位置。</translation>
    </message>
</context>
<context>
    <name>UploadStore</name>
    <message>
        <source>The file name is empty</source>
        <translation>文件名为空</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not a name inside the upload directory</source>
        <translation>“%1”不是上传目录中的名称</translation>
    </message>
    <message>
        <source>&quot;%1&quot; leaves the upload directory</source>
        <translation>“%1”超出了上传目录</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not a plain file name</source>
        <translation>“%1”不是普通文件名</translation>
    </message>
    <message>
        <source>The content of &quot;%1&quot; is not valid Base64</source>
        <translation>“%1”的内容不是有效的 Base64</translation>
    </message>
    <message>
        <source>Cannot create the directory &quot;%1&quot;</source>
        <translation>无法创建目录“%1”</translation>
    </message>
    <message>
        <source>Cannot write &quot;%1&quot;: %2</source>
        <translation>无法写入“%1”：%2</translation>
    </message>
    <message>
        <source>Cannot delete &quot;%1&quot;</source>
        <translation>无法删除“%1”</translation>
    </message>
</context>
<context>
    <name>UserCommand</name>
    <message>
        <source>tremlinsvr [--data DIR] user add NAME [RIGHTS]
tremlinsvr [--data DIR] user passwd NAME
tremlinsvr [--data DIR] user remove NAME
tremlinsvr [--data DIR] user list
tremlinsvr [--data DIR] user rights NAME RIGHTS</source>
        <translation>tremlinsvr [--data 目录] user add 名称 [权限]
tremlinsvr [--data 目录] user passwd 名称
tremlinsvr [--data 目录] user remove 名称
tremlinsvr [--data 目录] user list
tremlinsvr [--data 目录] user rights 名称 权限</translation>
    </message>
    <message>
        <source>Password: </source>
        <translation>密码：</translation>
    </message>
    <message>
        <source>Password again: </source>
        <translation>再次输入密码：</translation>
    </message>
    <message>
        <source>The two passwords differ; nothing was changed</source>
        <translation>两次输入的密码不同；未做任何更改</translation>
    </message>
    <message>
        <source>Usage:
%1</source>
        <translation>用法：
%1</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not a user name: 1 to 50 characters, no spaces or control characters</source>
        <translation>“%1”不是有效的用户名：应为 1 到 50 个字符，不含空格或控制字符</translation>
    </message>
    <message>
        <source>The password is empty; the user was not added</source>
        <translation>密码为空；未添加用户</translation>
    </message>
    <message>
        <source>user %1 added</source>
        <translation>已添加用户 %1</translation>
    </message>
    <message>
        <source>The password is empty; nothing was changed</source>
        <translation>密码为空；未做任何更改</translation>
    </message>
    <message>
        <source>There is no user %1</source>
        <translation>没有用户 %1</translation>
    </message>
    <message>
        <source>user %1 changed</source>
        <translation>已更改用户 %1</translation>
    </message>
</context>
<context>
    <name>ini-set</name>
    <message>
        <source>usage: ini-set FILE SECTION KEY VALUE [SECTION KEY VALUE ...]
</source>
        <translation>用法：ini-set FILE SECTION KEY VALUE [SECTION KEY VALUE ...]
</translation>
    </message>
</context>
<context>
    <name>moduletemplate::TemplateForm</name>
    <message>
        <source>Choose...</source>
        <translation>选择...</translation>
    </message>
    <message>
        <source>Parameters:</source>
        <translation>参数：</translation>
    </message>
    <message>
        <source>File:</source>
        <translation>文件：</translation>
    </message>
    <message>
        <source>Upload</source>
        <translation>上传</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>删除</translation>
    </message>
    <message>
        <source>File to upload</source>
        <translation>要上传的文件</translation>
    </message>
    <message>
        <source>No application server was given to this module.</source>
        <translation>没有为本模块提供应用服务器。</translation>
    </message>
    <message>
        <source>%1 is larger than %2 MB; it is not sent.</source>
        <translation>%1 大于 %2 MB，未发送。</translation>
    </message>
    <message>
        <source>%1 cannot be read: %2</source>
        <translation>无法读取 %1：%2</translation>
    </message>
    <message>
        <source>Sent as %1.</source>
        <translation>已发送为 %1。</translation>
    </message>
    <message>
        <source>The server did not take the file.</source>
        <translation>服务器未接受该文件。</translation>
    </message>
    <message>
        <source>Sending failed: %1</source>
        <translation>发送失败：%1</translation>
    </message>
    <message>
        <source>Nothing was sent yet.</source>
        <translation>尚未发送任何文件。</translation>
    </message>
    <message>
        <source>%1 deleted on the server.</source>
        <translation>已在服务器上删除 %1。</translation>
    </message>
    <message>
        <source>%1 was no longer on the server.</source>
        <translation>%1 已不在服务器上。</translation>
    </message>
    <message>
        <source>Deleting failed: %1</source>
        <translation>删除失败：%1</translation>
    </message>
</context>
<context>
    <name>tremlinsvr</name>
    <message>
        <source>Serve HTTPS with this PEM certificate (with --tls-key).</source>
        <translation>使用此 PEM 证书提供 HTTPS 服务（与 --tls-key 一起使用）。</translation>
    </message>
    <message>
        <source>Private key of --tls-cert, PEM, unencrypted.</source>
        <translation>--tls-cert 证书的私钥，PEM 格式，未加密。</translation>
    </message>
    <message>
        <source>--tls-cert and --tls-key go together</source>
        <translation>--tls-cert 和 --tls-key 必须同时给出</translation>
    </message>
    <message>
        <source>Reference application server of the Tremlin desktop programs.</source>
        <translation>Tremlin 桌面程序的参考应用服务器。</translation>
    </message>
    <message>
        <source>Address to listen on (127.0.0.1).</source>
        <translation>监听地址（127.0.0.1）。</translation>
    </message>
    <message>
        <source>Port (8181); 0 takes a free one.</source>
        <translation>端口（8181）；0 表示使用任一空闲端口。</translation>
    </message>
    <message>
        <source>Directory of the server&apos;s database (&lt;program dir&gt;/tremlinsvr-data).</source>
        <translation>服务器数据库所在目录（&lt;程序目录&gt;/tremlinsvr-data）。</translation>
    </message>
    <message>
        <source>Directory of UpFile&apos;s files (&lt;data&gt;/uploads).</source>
        <translation>UpFile 上传文件所在目录（&lt;data&gt;/uploads）。</translation>
    </message>
    <message>
        <source>Create the database with the demo content, then exit.</source>
        <translation type="vanished">创建含演示内容的数据库，然后退出。</translation>
    </message>
    <message>
        <source>Create the database with a generated catalogue of n rows, then serve.</source>
        <translation type="vanished">创建数据库并生成 n 行模块目录，然后开始服务。</translation>
    </message>
    <message>
        <source>Path of the data-access service.</source>
        <translation>数据访问服务的路径。</translation>
    </message>
    <message>
        <source>Path of the WSDL of ITremlinSvr.</source>
        <translation>ITremlinSvr 的 WSDL 路径。</translation>
    </message>
    <message>
        <source>--port wants a number from 0 to 65535, not &quot;%1&quot;</source>
        <translation>--port 需要 0 到 65535 之间的数字，而不是“%1”</translation>
    </message>
    <message>
        <source>--generate-catalogue wants a row count, not &quot;%1&quot;</source>
        <translation>--generate-catalogue 需要行数，而不是“%1”</translation>
    </message>
    <message>
        <source>Cannot create the directories %1 and %2. Check that their parent folder may be written.</source>
        <translation>无法创建目录 %1 和 %2。请检查其上级文件夹是否可写</translation>
    </message>
    <message>
        <source>created %1 with %2 catalogue rows</source>
        <translation>已创建 %1，模块目录共 %2 行</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not an IP address</source>
        <translation>“%1”不是 IP 地址</translation>
    </message>
    <message>
        <source>Cannot listen on %1:%2. Choose another port with --port.</source>
        <translation>无法在 %1:%2 上监听。请用 --port 选择其他端口</translation>
    </message>
    <message>
        <source>Create the database with the demo content and the accounts demo and guest, then exit.</source>
        <translation>用演示内容及账户 demo 和 guest 创建数据库，然后退出。</translation>
    </message>
    <message>
        <source>Create the database with a generated catalogue of n rows, then serve (with --create-demo: with the demo accounts, then exit).</source>
        <translation>用生成的 n 行模块目录创建数据库，然后开始服务（与 --create-demo 同用时：带演示账户，然后退出）。</translation>
    </message>
    <message>
        <source>Unknown command &quot;%1&quot;; see --help</source>
        <translation>未知命令“%1”；请参阅 --help</translation>
    </message>
    <message>
        <source>Another tremlinsvr (process %1) uses the database in %2. Stop it first (sudo systemctl stop tremlinsvr).</source>
        <translation>另一个 tremlinsvr（进程 %1）正在使用 %2 中的数据库。请先停止它（sudo systemctl stop tremlinsvr）。</translation>
    </message>
</context>
<context>
    <name>zaskar::AccountDialog</name>
    <message>
        <source>None (clear text)</source>
        <translation>无（明文）</translation>
    </message>
    <message>
        <source>STARTTLS</source>
        <translation>STARTTLS</translation>
    </message>
    <message>
        <source>SSL/TLS</source>
        <translation>SSL/TLS</translation>
    </message>
    <message>
        <source>Automatic (the strongest the server offers)</source>
        <translation>自动（服务器提供的最强方式）</translation>
    </message>
    <message>
        <source>USER/PASS (clear-text password)</source>
        <translation>USER/PASS（明文密码）</translation>
    </message>
    <message>
        <source>XOAUTH2 (Microsoft, Google)</source>
        <translation>XOAUTH2（Microsoft、Google）</translation>
    </message>
    <message>
        <source>(in the keyring; type to replace it)</source>
        <translation>（已存于密钥环；输入新密码即替换）</translation>
    </message>
    <message>
        <source>A new password goes to the desktop&apos;s keyring, never to Mail.ini.</source>
        <translation>新密码存入桌面密钥环，绝不写入 Mail.ini。</translation>
    </message>
    <message>
        <source>The password goes to the desktop&apos;s keyring, never to Mail.ini.</source>
        <translation>密码存入桌面密钥环，绝不写入 Mail.ini。</translation>
    </message>
    <message>
        <source>No keyring is available (%1). A password typed here is kept until the program ends, never written to a file.</source>
        <translation>没有可用的密钥环（%1）。在此输入的密码只保留到程序结束，绝不写入文件。</translation>
    </message>
    <message>
        <source>The keyring could not be read: %1</source>
        <translation>无法读取密钥环：%1</translation>
    </message>
    <message>
        <source>Give the address of the POP3 server (Server), for example pop.example.com.</source>
        <translation>请填写 POP3 服务器的地址（服务器），例如 pop.example.com。</translation>
    </message>
    <message>
        <source>The server address &quot;%1&quot; contains a space; give the name or address alone.</source>
        <translation>服务器地址“%1”含有空格；请只填写名称或地址。</translation>
    </message>
    <message>
        <source>The port &quot;%1&quot; is not a number from 1 to 65535 (usually 110, or 995 for SSL/TLS).</source>
        <translation>端口“%1”不是 1 到 65535 之间的数字（通常为 110，SSL/TLS 为 995）。</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not a sign-in method; choose one under Sign-in method.</source>
        <translation>“%1”不是登录方式；请在“登录方式”中选择一种。</translation>
    </message>
    <message>
        <source>Give the user name (User name), usually the e-mail address.</source>
        <translation>请填写用户名（用户名），通常是电子邮件地址。</translation>
    </message>
    <message>
        <source>%1 signs in with a token of the mail provider: use &quot;Sign in with Microsoft&quot; or &quot;Sign in with Google&quot;, or set OAuthProvider and OAuthClientId in section [Pop3] of %2.</source>
        <translation>%1 用邮件服务商的令牌登录：请使用“用 Microsoft 登录”或“用 Google 登录”，或在 %2 的 [Pop3] 节中设置 OAuthProvider 和 OAuthClientId。</translation>
    </message>
    <message>
        <source>S&amp;top test</source>
        <translation>停止测试(&amp;T)</translation>
    </message>
    <message>
        <source>&amp;Test connection</source>
        <translation>测试连接(&amp;T)</translation>
    </message>
    <message>
        <source>Connecting to %1:%2...</source>
        <translation>正在连接 %1:%2...</translation>
    </message>
    <message>
        <source>Signed in to %1 with %2.</source>
        <translation>已用 %2 登录 %1。</translation>
    </message>
    <message>
        <source>The test was stopped.</source>
        <translation>测试已停止。</translation>
    </message>
    <message>
        <source>The keyring did not store the password, so nothing was saved: %1</source>
        <translation>密钥环未能保存密码，因此什么都没有保存：%1</translation>
    </message>
    <message>
        <source>No keyring is available (%1); the password stays in %2.</source>
        <translation>没有可用的密钥环（%1）；密码仍保留在 %2 中。</translation>
    </message>
    <message>
        <source>The keyring did not store the password (%1); ServerPassword in %2 was left as it is.</source>
        <translation>密钥环未能保存密码（%1）；%2 中的 ServerPassword 保持不变。</translation>
    </message>
    <message>
        <source>The password is in the keyring now; ServerPassword in %1 is empty.</source>
        <translation>密码现已存入密钥环；%1 中的 ServerPassword 已清空。</translation>
    </message>
    <message>
        <source>OAuthTenant=%1 in section [Pop3] of %2 is not a tenant: give the directory (tenant) id, the organisation&apos;s domain, or leave it empty.</source>
        <translation>%2 的 [Pop3] 节中 OAuthTenant=%1 不是租户：请填写目录（租户）ID、组织的域名，或留空。</translation>
    </message>
    <message>
        <source>Give your e-mail address as the user name first: the provider&apos;s page asks for that account, and the mailbox signs in as it.</source>
        <translation>请先把您的电子邮件地址填为用户名：服务商的页面会请求该账户，邮箱也以它登录。</translation>
    </message>
    <message>
        <source>Application (client) id</source>
        <translation>应用程序（客户端）ID</translation>
    </message>
    <message>
        <source>The application (client) id that your organisation registered with %1 (OAuthClientId; your administrator has it):</source>
        <translation>您的组织在 %1 注册的应用程序（客户端）ID（OAuthClientId；可向管理员索取）：</translation>
    </message>
    <message>
        <source>Not signed in: no application (client) id was given.</source>
        <translation>未登录：没有填写应用程序（客户端）ID。</translation>
    </message>
    <message>
        <source>The sign-in was cancelled.</source>
        <translation>登录已取消。</translation>
    </message>
    <message>
        <source>Signed in as %1. The keyring did not take the sign-in (%2): it is kept until the program ends, never in a file. Click OK to keep the settings.</source>
        <translation>已以 %1 登录。密钥环未能保存登录凭据（%2）：它只保留到程序结束，绝不写入文件。请单击“确定”保存设置。</translation>
    </message>
    <message>
        <source>Signed in as %1; the sign-in is in the keyring. Click OK to keep the settings.</source>
        <translation>已以 %1 登录；登录凭据已存入密钥环。请单击“确定”保存设置。</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not a security setting; choose one under Security.</source>
        <translation>“%1”不是加密设置；请在“加密”中选择一种。</translation>
    </message>
    <message>
        <source>Client secret</source>
        <translation>客户端密钥</translation>
    </message>
    <message>
        <source>The client secret that Google gave with this id (OAuthClientSecret; your administrator has it):</source>
        <translation>Google 随此 ID 发放的客户端密钥（OAuthClientSecret；管理员处有）：</translation>
    </message>
</context>
<context>
    <name>zaskar::LongBodyPresenter</name>
    <message>
        <source>Show the whole text</source>
        <translation>显示全文</translation>
    </message>
    <message>
        <source>Save as text...</source>
        <translation>另存为文本...</translation>
    </message>
    <message>
        <source>The whole text (%1 MB) is shown.</source>
        <translation>已显示全文（%1 MB）。</translation>
    </message>
    <message>
        <source>Adding the rest of the text: %1 of %2 MB...</source>
        <translation>正在加入其余文本：%1 / %2 MB...</translation>
    </message>
    <message>
        <source>The text is long (%1 MB); the first %2 MB are shown.</source>
        <translation>正文较长（%1 MB），仅显示前 %2 MB。</translation>
    </message>
    <message>
        <source>The text could not be saved to %1.</source>
        <translation>无法将文本保存到 %1。</translation>
    </message>
</context>
<context>
    <name>zaskar::TDllForm1</name>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Stop waiting for the mail server (Esc)</source>
        <translation>停止等待邮件服务器（Esc）</translation>
    </message>
    <message>
        <source>Security=%1 in Mail.ini is not one of none, ssl or starttls.</source>
        <translation type="vanished">Mail.ini 中的 Security=%1 无效，只能是 none、ssl 或 starttls</translation>
    </message>
    <message>
        <source>ReadTimeout=%1 in Mail.ini is negative; give seconds, or 0 to wait without limit.</source>
        <translation type="vanished">Mail.ini 中的 ReadTimeout=%1 为负数；请填写秒数，或填 0 表示不限时等待</translation>
    </message>
    <message>
        <source>This message has been deleted from the server</source>
        <translation>这封邮件已从服务器上删除</translation>
    </message>
    <message>
        <source>Security=%1 in section [Pop3] of %2 is not one of none, ssl or starttls.</source>
        <translation>%2 中 [Pop3] 节的 Security=%1 无效，只能是 none、ssl 或 starttls</translation>
    </message>
    <message>
        <source>ReadTimeout=%1 in section [Pop3] of %2 is negative; give seconds, or 0 to wait without limit.</source>
        <translation>%2 中 [Pop3] 节的 ReadTimeout=%1 为负数；请填写秒数，或填 0 表示不限时等待</translation>
    </message>
    <message>
        <source>Showing the newest %1 of %2 messages.</source>
        <translation>显示 %2 封邮件中最新的 %1 封。</translation>
    </message>
</context>
<context>
    <name>zaskar::TEmailContentForm</name>
    <message>
        <source>Plain text</source>
        <translation>纯文本</translation>
    </message>
    <message>
        <source>HTML</source>
        <translation>HTML</translation>
    </message>
    <message>
        <source>Show the plain-text version of this message</source>
        <translation>显示此邮件的纯文本版本</translation>
    </message>
    <message>
        <source>Show the HTML version of this message</source>
        <translation>显示此邮件的 HTML 版本</translation>
    </message>
    <message>
        <source>message</source>
        <translation>邮件</translation>
    </message>
    <message>
        <source>Text files</source>
        <translation>文本文件</translation>
    </message>
</context>
</TS>
