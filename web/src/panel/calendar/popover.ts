// The task popover's time line.

const shortTime = (time: string) => time.replace('T', ' ').slice(0, 16);

export const popoverTimeText = (start: string, end: string) => `${shortTime(start)} ~ ${shortTime(end)}`;
