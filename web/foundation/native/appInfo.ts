// Application and device facts the shell reports.
import { invokeCommand } from "./invoke";

export async function appVersion(): Promise<string> {
  return String(await invokeCommand("plugin:app|version"));
}

export async function osHostName(): Promise<string> {
  return String(await invokeCommand("plugin:os|hostname"));
}
